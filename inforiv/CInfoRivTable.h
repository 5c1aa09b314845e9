#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>

#include "inforiv/CInfoRivRecord.h"

struct Failure;
struct InfoRivTracciato;
class CInfoRivLineReader;

// What the table does outside itself: error records and log lines, the message about a
// defective FO line, and letting window events run. The standard hooks write the Errori row
// and the logs; a test or a tool that has no database passes hooks of its own.
struct CInfoRivTableHooks {
    // A refused line: one Errori row for distributor 0 with field number "0". The message is
    // messaggio, or the text of the pending failure when there is one.
    std::function<void(const QString& messaggio, const Failure* errore, const QString& tipoRecord, const QString& riga)>
        erroreRecord;
    // One "ERROR:" line, with the pending failure when there is one.
    std::function<void(const QString& procedura, const QString& testo, const Failure* errore)> erroreReport;
    // A message with an OK button and the program's title; the import waits for it.
    std::function<void(const QString& testo)> messaggio;
    // Lets pending window events run.
    std::function<void()> eventi;
};

// Error records in Errori, "ERROR:" lines in the logs, MsgBox, processEvents.
CInfoRivTableHooks InfoRivTableHooksStandard();

// The cursor over the lines of one record type of a received file, showing the current line
// as a record of named, typed fields. One table per type; each reads the file with a handle
// of its own, forward only.
//
// A line that does not parse (wrong length, a value that does not convert, a NUL byte) is
// reported and refused: the table stands on it with RecordValido() false and no values, so
// neither its own nor the previous line's values can be applied. TableOpen then answers False,
// TableMoveNext answers False; TableBuffer still gives the line for the caller's report.
class CInfoRivTable {
public:
    explicit CInfoRivTable(CInfoRivTableHooks hooks = InfoRivTableHooksStandard());
    ~CInfoRivTable();
    CInfoRivTable(const CInfoRivTable&) = delete;
    CInfoRivTable& operator=(const CInfoRivTable&) = delete;

    // The record-type code of the table: 2 characters, 3 for the types that begin with "@".
    QString Key() const { return key_; }
    void SetKey(const QString& key);
    // Lines of this type in the file, set by whoever counted them.
    qint32 RecordCount() const { return recordCount_; }
    void SetRecordCount(qint32 n) { recordCount_ = n; }
    // 0-based index, among all lines of the file, of the first line of this type; -1 when none.
    qint32 Offset() const { return offset_; }
    void SetOffset(qint32 n) { offset_ = n; }
    // 0-based index, among the lines of this type, of the current record.
    qint32 Position() const { return position_; }
    void SetPosition(qint32 n) { position_ = n; }

    const CInfoRivRecord& Fields() const { return record_; }
    bool FieldsInitialize(const QString& key);
    bool Initialize(const QString& pKey, const QString& pFilePathName);
    // Fills the current record from a line, as bytes of the file or as text.
    bool Parse(const QString& key, QByteArrayView buffer);
    bool Parse(const QString& key, const QString& buffer);
    // The line of the current record as read (a NUL byte shows as a blank, as the received-file
    // check writes it).
    QString TableBuffer() const;
    QByteArray TableBufferBytes() const { return record_.line_.toByteArray(); }
    bool TableEOF() const { return eof_; }
    bool RecordValido() const { return record_.Valido(); }
    bool controllobolladoppia(const QString& key, const QString& currentBuffer) const;
    bool TableMoveNext();
    QString TipoRecordRead(const QString& buffer) const;
    bool TableOpen();
    bool TableClose();

private:
    bool parseLine(const InfoRivTracciato* t, qint64 fullLength, bool mayHoldNul = true);
    bool quickLook(QByteArrayView line);
    void refuse(const Failure* errore, QByteArrayView line);
    void report(const QString& procedura, const QString& testo, const Failure* errore = nullptr) const;
    bool matches(QByteArrayView line) const;
    void yieldEvents() const;

    CInfoRivTableHooks hooks_;
    QString key_;
    QByteArray keyBytes_;
    qint32 recordCount_ = 0;
    qint32 offset_ = -1;
    qint32 position_ = 0;
    QString filePath_;
    bool eof_ = false;
    CInfoRivRecord record_;
    std::unique_ptr<CInfoRivLineReader> file_;
};
