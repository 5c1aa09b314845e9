#pragma once

#include <QString>

#include "core/CCommandParameter.h"
#include "core/FinestraDialogo.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;

// "BackUp" / "Restore": backs up a shop database into a file of the backup folder, restores a
// backup file into a new database, clones, compacts and drops databases, and sends a backup file,
// zipped, to the backup-copy FTP server. All the database work goes through DataBaseAdmin; the
// window maps its controls to it and shows the messages.
//
// The opener sets the mode (flgBackUp) and, for a scheduled backup, flgInteractive False and the
// event's words in Parameters ("n:FILE.BAK" names the file): the backup then starts by itself
// 100 ms after the window has opened.
class frmBackUpRestore : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(bool flgInteractive MEMBER flgInteractive)
    Q_PROPERTY(bool flgBackUp MEMBER flgBackUp)
    Q_PROPERTY(QString Parameters MEMBER Parameters)

public:
    explicit frmBackUpRestore(QWidget* parent = nullptr);

    bool flgInteractive = true;
    bool flgBackUp = false;
    QString Parameters;

    QLabel* lblServer;
    QTabWidget* tbBackUpRestore;
    QComboBox* cboDataBaseNevari;
    QLabel* lblDataBaseSize;
    QLabel* lblPercSizeOccupated;
    QProgressBar* prbSizeActual;
    QLineEdit* txtDBBackUpPath;
    QPushButton* cmdDBBackUpFilePathName;
    QLineEdit* txtDBBackUpFileName;
    QPushButton* cmdBackUp;
    QPushButton* cmdCompact;
    QPushButton* cmdClone;
    QPushButton* cmdDelete;
    QPushButton* cmdControl;
    QLineEdit* txtDBRestoreFilePathName;
    QPushButton* cmdDBRestoreFilePathName;
    QComboBox* cboDBRestoreName;
    QPushButton* cmdRestore;
    QLineEdit* txtBackUpCopiare;
    QPushButton* cmdBackUpSeleziona;
    QPushButton* cmdCopiaFTP;
    QListWidget* lstMsg;
    QPushButton* cmdChiudi;
    QTimer* tmrShow;

    void BackUp();
    void Compact();
    void DataBaseClone();
    void DatabaseSelectCurrent();
    void DBInfoRefresh(const QString& database);
    // The size display of a size text as DataBaseSize gives it.
    void DimensioneMostra(const QString& size);
    void Restore();
    bool DataBaseCreate(const QString& server, const QString& login, const QString& password, const QString& database);
    void CopiaBackUpFTP();
    void MsgAdd(const QString& text);
    // "&Compatta": compacts until the size shown stays the same.
    void Compatta();
    // "&Elimina".
    void Elimina();

protected:
    void Caricamento() override;
    void Chiusura() override;

private:
    // The database list, filled with no entry selected.
    void DatabaseListFill();
    // The real name of the database chosen in the list; empty when none is.
    QString DatabaseChosen() const;
    bool DatabaseListed(const QString& name) const;
    // The end of a backup or a clone: every control and the window enabled again.
    void ControlliAbilita();
    void tmrShow_Timer();
    // What a backup tells: a message box, or in a scheduled run with nobody at the window the
    // application log and the main window's status bar.
    void Avviso(const QString& testo, int icona, const QString& titolo);

    CCommandParameters mParametri;
    bool mNonPresidiato = false;
    QString mRestoreDatabase;
    QString mRestoreFile;
};
