/*
 * Finds an issue in two steps: a pattern fills the list of subtitles, and the chosen subtitle
 * fills the list of issues. The base class drives the search box and calls back through
 * RicercaCerca, RicercaInvioCasella and RicercaInvioLista. mSottotitolo carries the choice from
 * the first list to the second query, and IDUscita carries the choice from the second list to the
 * opener. Double click, Enter and the confirm button each end by setting ret and accepting the
 * dialog. Both queries compare the subtitle trimmed and without regard to case, and they must stay
 * alike.
 */
#include "catalogue/frmSottoTitoloSearch.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/CatalogoRicerca.h"
#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/lookups/Lookups.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {

const QString kTitolo = QStringLiteral("Cerca Prodotto");
const QString kTotaleZero = QStringLiteral("Totale records: 0");

}  // namespace

frmSottoTitoloSearch::frmSottoTitoloSearch(QWidget* parent) : RicercaFinestra(parent, true)
{
    setObjectName(QStringLiteral("frmSottoTitoloSearch"));
    setWindowTitle(kTitolo);

    Label1 = new QLabel(QStringLiteral("Sottotitolo:"), this);
    RicercaCrea(this);
    lblTotaleTitoli = new QLabel(kTotaleZero, this);
    lblTotaleTitoli->setObjectName(QStringLiteral("lblTotaleTitoli"));
    Label4 = new QLabel(QStringLiteral("Usare il carattere * per effettuare ricerche parziali."), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label2 = new QLabel(QStringLiteral("Titolo - Uscite:"), this);
    cboUscite = new QListWidget(this);
    cboUscite->setObjectName(QStringLiteral("cboUscite"));
    LblDL = new QLabel(this);
    LblDL->setObjectName(QStringLiteral("LblDL"));
    lblTotaleUscite = new QLabel(kTotaleZero, this);
    lblTotaleUscite->setObjectName(QStringLiteral("lblTotaleUscite"));
    QHBoxLayout* pulsanti = RicercaPulsantiCrea();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(txtComboBox);
    layout->addWidget(lstComboBox);
    layout->addWidget(lblTotaleTitoli);
    layout->addWidget(Label4);
    layout->addWidget(Label2);
    layout->addWidget(cboUscite);
    auto* piede = new QHBoxLayout;
    piede->addWidget(LblDL);
    piede->addStretch();
    piede->addWidget(lblTotaleUscite);
    layout->addLayout(piede);
    layout->addLayout(pulsanti);
    setTabOrder(txtComboBox, lstComboBox);
    resize(480, 560);

    // Without the filter, key releases in the issue list would not reach cboUscite_KeyUp and Enter
    // would confirm nothing there.
    cboUscite->installEventFilter(this);

    connect(lstComboBox, &QListWidget::currentRowChanged, this, [this](int riga) {
        // Row -1 means no current entry, as after the list is emptied. It has no item to read, so
        // mSottotitolo keeps its last text.
        if (riga >= 0)
            mSottotitolo = lstComboBox->item(riga)->text();
    });
    connect(lstComboBox, &QListWidget::itemDoubleClicked, this, [this] {
        DebugLog(QStringLiteral("lstComboBox_DblClick"));
        if (lstComboBox->count() > 0)
            SelezionaListaCombo();
    });
    // An issue is chosen only when its entry is selected: the list making its first entry current
    // when it takes the focus chooses nothing.
    connect(cboUscite, &QListWidget::itemSelectionChanged, this, [this] {
        // An empty selection leaves IDUscita as it was.
        const QList<QListWidgetItem*> scelte = cboUscite->selectedItems();
        if (!scelte.isEmpty())
            IDUscita = scelte.first()->data(Qt::UserRole).toInt();
    });
    connect(cboUscite, &QListWidget::itemDoubleClicked, this, [this] {
        // The press that begins the double click has selected the entry, so itemSelectionChanged
        // has already stored its IDUscita.
        ret = true;
        accept();
    });
    connect(CmdConfirm, &QPushButton::clicked, this, &frmSottoTitoloSearch::CmdConfirm_Click);
}

void frmSottoTitoloSearch::Caricamento()
{
    // A window shown again must not hand back the earlier choice: CmdConfirm_Click takes an
    // IDUscita other than 0 as a selection.
    IDUscita = 0;
    ret = false;
    IDProd = 0;
    // Stays empty while the lists are cleared next, since the row handler ignores row -1.
    mSottotitolo.clear();
    ListeClear(true);
    LblDL->clear();
    lblTotaleTitoli->setText(kTotaleZero);
    lblTotaleUscite->setText(kTotaleZero);
}

bool frmSottoTitoloSearch::eventFilter(QObject* watched, QEvent* event)
{
    // The base class sees the event first and its answer is returned unchanged. The Enter handling
    // for the issue list is added to it and does not stop the event.
    const bool fermato = RicercaFinestra::eventFilter(watched, event);
    if (watched == cboUscite && event->type() == QEvent::KeyRelease)
        cboUscite_KeyUp(static_cast<QKeyEvent*>(event)->key());
    return fermato;
}

void frmSottoTitoloSearch::RicercaCerca(const QString& pattern)
{
    TestateLoadEx(lstComboBox, pattern);
}

void frmSottoTitoloSearch::RicercaInvioCasella()
{
    // The subtitle entries carry no title: the issue list of "title 0" is empty.
    IDProd = 0;
    cboUscite->clear();
    // With a focus reason other than the mouse, a list without a current entry makes its first one
    // current. That fires currentRowChanged and so fills mSottotitolo, ready for Enter.
    lstComboBox->setFocus(Qt::TabFocusReason);
}

void frmSottoTitoloSearch::RicercaInvioLista()
{
    SelezionaListaCombo();
}

void frmSottoTitoloSearch::cboUscite_KeyUp(int key)
{
    // An empty issue list has nothing to confirm.
    if (!RicercaInvio(key) || cboUscite->count() == 0)
        return;
    // Focus alone can make an entry current without selecting it. Setting the row selects the
    // first one, so the selection read below is not empty.
    if (cboUscite->selectedItems().isEmpty())
        cboUscite->setCurrentRow(0);
    IDUscita = cboUscite->selectedItems().first()->data(Qt::UserRole).toInt();
    ret = true;
    accept();
}

void frmSottoTitoloSearch::CmdConfirm_Click()
{
    // 0 stands for no issue chosen; the window then stays open for another try.
    if (IDUscita == 0) {
        MsgBox(QStringLiteral("Selezionare un Uscita"), vbExclamation, QStringLiteral("Selezione Uscita"));
        return;
    }
    ret = true;
    accept();
}

void frmSottoTitoloSearch::ListeClear(bool reset)
{
    // The issues belong to a subtitle of the other list, so they go whenever that list is cleared.
    cboUscite->clear();
    RicercaFinestra::ListeClear(reset);
}

// Subtitles are listed and matched without their outer blanks, so that every subtitle listed
// leads to the issues that carry it.
void frmSottoTitoloSearch::TestateLoadEx(QListWidget* lista, const QString& strSearch)
{
    lista->clear();
    // A failure inside the first lambda goes to the second one, which reports it under this
    // method's name.
    Confine([&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // citext compares without regard to case, so " Speciale" and "speciale " become one entry.
        // An issue whose subtitle is null matches no pattern and is left out.
        Query q(cn,
                QStringLiteral("SELECT DISTINCT btrim(Sottotitolo)::citext AS Sottotitolo FROM Uscite "
                               "WHERE btrim(Sottotitolo)::citext LIKE ? ORDER BY 1"),
                {strSearch});
        q.execOrThrow();
        while (q.next())
            new QListWidgetItem(q.value(0).toString(), lista);
        RicercaElencoPronto(lista, lblTotaleTitoli);
    }, [&](const Failure& f) {
        RicercaErrore(QStringLiteral("TestateLoadEx"), f, kTitolo);
    });
}

bool frmSottoTitoloSearch::SelezionaListaCombo()
{
    // Works from mSottotitolo, not from the list itself, so the row handler must have run before.
    // Old issues are removed first and do not remain if the query fails.
    cboUscite->clear();
    Confine([&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // Same trimmed, caseless comparison as in TestateLoadEx: choosing "Speciale" also finds "
        // speciale". Issues without a date come last, and on equal dates the higher IDUscita comes
        // first.
        Query q(cn,
                QStringLiteral("SELECT IDUscita, NumeroCopertina, DataUscita, IDProd FROM Uscite WHERE btrim(Sottotitolo)::citext = ? "
                               "ORDER BY DataUscita DESC NULLS LAST, IDUscita DESC"),
                {mSottotitolo});
        q.execOrThrow();
        // The rows are read to the end before the title of each is looked up on the same connection.
        struct Riga {
            int IDUscita;
            QString numero;
            QVariant data;
            int IDProd;
        };
        QList<Riga> righe;
        while (q.next())
            righe.append({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2), q.value(3).toInt()});
        for (const Riga& r : righe) {
            // The text reads title, cover number and day, joined by " - ". The key given with it
            // is what the selection handlers later read from Qt::UserRole.
            RicercaVoce(cboUscite,
                        getTestataDescrizioneIDProd(cn, r.IDProd) + QStringLiteral(" - ") + r.numero + QStringLiteral(" - ") + RicercaGiorno(r.data),
                        r.IDUscita);
            QCoreApplication::processEvents();
        }
        lblTotaleUscite->setText(RicercaTotale(cboUscite->count()));
        // With IDProd 0 there is no title to look up, and the caption is the bare "DL:" label.
        LblDL->setText(QStringLiteral("DL:  ") + (IDProd != 0 ? getDLDescrizioneByIDProd(IDProd) : QString()));
        // An empty result leaves the focus where it was, so another subtitle can be picked at
        // once.
        if (cboUscite->count() > 0)
            cboUscite->setFocus(Qt::TabFocusReason);
    }, [&](const Failure& f) {
        RicercaErrore(QStringLiteral("SelezionaListaCombo"), f, kTitolo);
    });
    return false;
}
