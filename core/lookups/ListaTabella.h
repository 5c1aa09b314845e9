#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/FinestraDialogo.h"
#include "core/Finestre.h"

class Query;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QHBoxLayout;
class QVBoxLayout;

// What tells one reference-table list window from another.
struct ListaTabellaImpostazioni {
    QString titolo;           // the window's title
    int help = 0;             // help context
    QString etichetta;        // the caption above the list (none when empty)
    QString nomeLista;        // the list's object name
    QStringList colonne;
    QList<int> larghezzeTwips;
    QString titoloElimina;    // the title of the delete messages
    QString domandaElimina;   // the question before a delete
    QString erroreElimina = QStringLiteral("Impossibile completare l'operazione");  // a delete that failed
    bool pulsantiSeguonoSelezione = false;  // "Visualizza" and "Elimina" only with a row selected
    bool eventiAllaChiusura = false;        // "Chiudi" reloads the program's events first
};

// The list window of a reference table: the records in a report-style list, "Nuovo" and
// "Visualizza" open the table's editor and refill the list after a save, "Elimina" checks the
// record is unused, asks and deletes it in a transaction. The list is filled on every opening.
class ListaTabella : public FinestraDialogo {
    Q_OBJECT
public:
    QPushButton* cmdNuovo;
    QPushButton* cmdModify;
    QPushButton* cmdDelete;
    QPushButton* cmdChiudi;

    int Selezionato() const { return mSelezionato; }

protected:
    ListaTabella(QWidget* parent, const ListaTabellaImpostazioni& impostazioni);

    QTreeWidget* lista() const { return mLista; }
    // A widget between the list and the buttons; one above everything else; a button before
    // "Chiudi".
    void SottoListaAggiungi(QWidget* widget);
    void SopraListaAggiungi(QWidget* widget);
    void PulsanteAggiungi(QPushButton* pulsante);

    // Empties the list and fills it from sql; riga adds the row of the current record and
    // answers whether it did. Failures are reported under procedura and answer false.
    bool ListaRiempi(const QString& procedura, const QString& sql, const std::function<bool(Query&)>& riga);
    // The same with the statement's bound values.
    bool ListaRiempi(const QString& procedura, const QString& sql, const QVariantList& valori, const std::function<bool(Query&)>& riga);
    // The first row becomes the current one and the selected record (none with an empty list).
    void PrimoSeleziona();
    virtual void ItemSelect(QTreeWidgetItem* item);
    // "Visualizza": the editor on the selected record.
    void RecordShow();
    // True when sql, on the selected key, finds nothing that uses the record.
    bool RecordInutilizzato(const QString& procedura, const QString& sql);
    // Runs sql, with the selected key as its first value, in a transaction of its own.
    bool RecordElimina(const QString& procedura, const QString& sql, const QVariantList& altriValori = {});
    void ChiudiClick();

    // The editor of the table, opened on key (0 for a new record): true after a save.
    template <class Editor>
    static bool EditorEsegui(const QString& nome, int Editor::*chiave, int valore)
    {
        auto* editor = Finestre::PreparaSegnalando<Editor>("EditorApri", nome);
        if (!editor)
            return false;
        editor->*chiave = valore;
        editor->exec();
        return editor->ret;
    }

    virtual void ListaLoad() = 0;
    virtual bool EditorApri(int chiave) = 0;
    virtual bool RecordIsDeletable() { return true; }
    virtual bool RecordDelete() = 0;

    void Caricamento() override { ListaLoad(); }

    int mSelezionato = 0;

private:
    void cmdNuovo_Click();
    void cmdDelete_Click();

    ListaTabellaImpostazioni mImpostazioni;
    QTreeWidget* mLista;
    QVBoxLayout* mLayout;
    QHBoxLayout* mPulsanti;
};
