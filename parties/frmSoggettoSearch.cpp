/*
 * Lets the user pick one party of the type in IDTipoSoggetto by typing a name, and leaves its key
 * in IDSoggetto and the outcome in ret. Key releases in the search box reach txtComboBox_KeyUp
 * through the event filter and run TestateLoadEx, which refills the list and makes its first row
 * current. The constructor's currentRowChanged connection then copies that row's key into
 * IDSoggetto, so moving through the list moves the choice. IDSoggetto may still hold a key after
 * the window was closed without confirming, so ret has to be read first.
 */
#include "parties/frmSoggettoSearch.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ClienteBanco.h"
#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Logs.h"
#include "core/Finestre.h"
#include "parties/Soggetti.h"
#include "parties/SoggettiLookups.h"
#include "parties/frmSoggetto.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

namespace {
// Qt gives the main Enter key and the keypad's different codes; both count here.
bool invio(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
}  // namespace

frmSoggettoSearch::frmSoggettoSearch(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmSoggettoSearch"));
    setWindowTitle(QStringLiteral("Cerca Soggetto"));
    setModal(true);

    lblDescrizione = new QLabel(QStringLiteral("Cliente:"), this);
    lblDescrizione->setObjectName(QStringLiteral("lblDescrizione"));
    fraSearch = new QGroupBox(this);
    fraSearch->setObjectName(QStringLiteral("fraSearch"));
    txtComboBox = new QLineEdit(fraSearch);
    txtComboBox->setObjectName(QStringLiteral("txtComboBox"));
    lstComboBox = new QListWidget(fraSearch);
    lstComboBox->setObjectName(QStringLiteral("lstComboBox"));
    Label1 = new QLabel(QStringLiteral("Usare il carattere * per effettuare ricerche parziali."), this);
    lblTotaleTitoli = new QLabel(QStringLiteral("Totale records: 0"), this);
    lblTotaleTitoli->setObjectName(QStringLiteral("lblTotaleTitoli"));
    chkTutti = new QCheckBox(QStringLiteral("Tutti"), this);
    chkTutti->setObjectName(QStringLiteral("chkTutti"));
    auto pulsante = [this](const char* testo, const char* nome) {
        auto* b = new QPushButton(QString::fromLatin1(testo), this);
        b->setObjectName(QString::fromLatin1(nome));
        // A dialog's buttons would otherwise answer Enter when focused; without autoDefault the
        // press goes up to keyPressEvent, which swallows it.
        b->setAutoDefault(false);
        return b;
    };
    cmdNew = pulsante("&Nuovo", "cmdNew");
    CmdConfirm = pulsante("&Seleziona", "CmdConfirm");
    CmdClose = pulsante("Chiudi", "CmdClose");

    auto* ricerca = new QVBoxLayout(fraSearch);
    ricerca->addWidget(txtComboBox);
    ricerca->addWidget(lstComboBox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDescrizione);
    layout->addWidget(fraSearch);
    layout->addWidget(Label1);
    auto* piede = new QHBoxLayout;
    piede->addWidget(lblTotaleTitoli);
    piede->addStretch();
    piede->addWidget(chkTutti);
    layout->addLayout(piede);
    auto* pulsanti = new QHBoxLayout;
    for (QPushButton* b : {cmdNew, CmdConfirm, CmdClose})
        pulsanti->addWidget(b);
    layout->addLayout(pulsanti);
    resize(420, 420);

    txtComboBox->installEventFilter(this);
    lstComboBox->installEventFilter(this);
    // The party chosen is always one the list shows: a search that lists nothing chooses none.
    connect(lstComboBox, &QListWidget::currentRowChanged, this, [this](int riga) {
        IDSoggetto = riga >= 0 ? chiaveCorrente() : 0;
    });
    connect(lstComboBox, &QListWidget::itemDoubleClicked, this, [this] {
        DebugLog(QStringLiteral("lstComboBox_DblClick"));
        if (lstComboBox->count() > 0)
            IDSoggetto = chiaveCorrente();
    });
    connect(CmdConfirm, &QPushButton::clicked, this, [this] {
        ret = true;
        accept();
    });
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdNew, &QPushButton::clicked, this, &frmSoggettoSearch::cmdNew_Click);
    // The close box counts as "Chiudi".
    connect(this, &QDialog::rejected, this, [this] { ret = false; });
}

void frmSoggettoSearch::Caricamento()
{
    // Each showing starts with no party chosen.
    IDSoggetto = 0;
    ret = false;
    txtComboBox->clear();
    lstComboBox->clear();
    lblTotaleTitoli->setText(QStringLiteral("Totale records: 0"));
    const QString descrizione = GetDescrizioneIDTipoSoggetto(IDTipoSoggetto);
    lblDescrizione->setText(descrizione);
    setWindowTitle(QStringLiteral("Ricerca ") + descrizione);
}

// QDialog itself would reject on Esc and click a default button on Enter. Swallowing the press
// loses nothing, because the box and the list act on the release, which eventFilter sees.
void frmSoggettoSearch::keyPressEvent(QKeyEvent* event)
{
    // Enter and Esc belong to the search box and the list: they never close the window.
    if (event->key() == Qt::Key_Escape || invio(event->key())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmSoggettoSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtComboBox) {
        switch (event->type()) {
        case QEvent::FocusIn:
            txtComboBox_GotFocus();
            break;
        case QEvent::FocusOut:
            TextBoxLostFocus(txtComboBox);
            break;
        // By its release a key is already in the box's text, so the search includes the character
        // just typed.
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(event);
            // A held key searches once, when it is let go.
            if (!k->isAutoRepeat())
                txtComboBox_KeyUp(k->key());
            break;
        }
        default:
            break;
        }
    } else if (watched == lstComboBox) {
        if (event->type() == QEvent::FocusIn)
            TextBoxGotFocus(lstComboBox);
        else if (event->type() == QEvent::KeyRelease)
            lstComboBox_KeyUp(static_cast<QKeyEvent*>(event)->key());
    }
    return QDialog::eventFilter(watched, event);
}

int frmSoggettoSearch::chiaveCorrente() const
{
    const QListWidgetItem* item = lstComboBox->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void frmSoggettoSearch::txtComboBox_GotFocus()
{
    TextBoxGotFocus(txtComboBox);
    // Going back to the box withdraws the choice, though the list keeps its rows; the next search
    // or Enter makes it again.
    IDSoggetto = 0;
    if (txtComboBox->text().isEmpty())
        RicercaReset(true);
    txtComboBox->deselect();
    txtComboBox->setCursorPosition(int(txtComboBox->text().size()));
}

// Down moves to the list, Enter takes the current row, Esc empties the search and the release of
// another key searches again. With one row listed, Enter closes the window with it; with three, it
// copies the current name into the box and moves to the list, where a second Enter confirms.
void frmSoggettoSearch::txtComboBox_KeyUp(int key)
{
    if (key == Qt::Key_Down) {
        lstComboBox->setFocus(Qt::TabFocusReason);
        return;
    }
    if (invio(key)) {
        if (lstComboBox->count() == 0)
            return;
        if (const QListWidgetItem* item = lstComboBox->currentItem())
            txtComboBox->setText(item->text());
        // Read again here because the focus handler may have zeroed IDSoggetto while the current
        // row stayed the same, which fires no currentRowChanged.
        IDSoggetto = chiaveCorrente();
        if (lstComboBox->count() == 1) {
            ret = true;
            accept();
        } else {
            lstComboBox->setFocus(Qt::TabFocusReason);
        }
        return;
    }
    if (key == Qt::Key_Escape) {
        RicercaReset(true);
        return;
    }
    if (!txtComboBox->text().isEmpty()) {
        TestateLoadEx(lstComboBox, RicercaNomePattern(txtComboBox->text()), Elenco);
    } else {
        IDSoggetto = 0;
        lstComboBox->clear();
    }
}

void frmSoggettoSearch::lstComboBox_KeyUp(int key)
{
    if (!invio(key) || lstComboBox->count() == 0)
        return;
    IDSoggetto = chiaveCorrente();
    ret = true;
    accept();
}

// The optional conditions and their values are added in step, because each ? takes the value at
// the same position. With SenzaSoggettoUno set and DocumentoRiepilogo holding 2, the four values
// are the type, the ClienteBancoID key, 2 and the pattern. The choice and the total follow
// lstComboBox, so that is the list to pass.
void frmSoggettoSearch::TestateLoadEx(QListWidget* cboRagioneSociale, const QString& strSearch, const SoggettiElenco& elenco)
{
    Confine([&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        QString sql = QStringLiteral("SELECT IDSoggetto, RagioneSociale FROM Soggetti WHERE IDTipoSoggetto = ?");
        QVariantList valori{IDTipoSoggetto};
        if (elenco.SenzaSoggettoUno) {
            sql += QStringLiteral(" AND IDSoggetto <> ?");
            valori << ClienteBancoID(cn);
        }
        // Tests that a value is present, not what it is, so a held 0 still filters.
        if (elenco.DocumentoRiepilogo) {
            sql += QStringLiteral(" AND DocumentoRiepilogo = ?");
            valori << *elenco.DocumentoRiepilogo;
        }
        sql += QStringLiteral(" AND RagioneSociale LIKE ? ORDER BY RagioneSociale, IDSoggetto");
        valori << strSearch;
        // Emptied first: a list that fails to load must offer nothing stale to pick.
        cboRagioneSociale->clear();
        lblTotaleTitoli->setText(QStringLiteral("Totale records : 0"));
        Query q(cn, sql, valori);
        q.execOrThrow();
        while (q.next()) {
            const QString nome = ColonnaTesto(q.value(1));
            // The item joins the list as it is built, and the list owns it. Trimming matters to
            // cmdNew_Click, which compares this text with a trimmed name.
            auto* item = new QListWidgetItem(nome.trimmed(), cboRagioneSociale);
            item->setData(Qt::UserRole, q.value(0).toInt());
        }
        // Comes after the keys are stored, since the currentRowChanged handler reads the row's key
        // to set IDSoggetto.
        if (cboRagioneSociale->count() > 0)
            cboRagioneSociale->setCurrentRow(0);
        lblTotaleTitoli->setText(QStringLiteral("Totale records : ") + QString::number(lstComboBox->count()));
    }, [&](const Failure& f) {
        // A failure midway may have left some rows; they go, so a partial list cannot be taken for
        // the full result.
        cboRagioneSociale->clear();
        IDSoggetto = 0;
        lblTotaleTitoli->setText(QStringLiteral("Totale records : 0"));
        ErrorReport(QStringLiteral("TestateLoadEx"), QString(), f);
        RicercaNonCompletata(windowTitle());
    });
}

// Emptying the list also drops the choice: losing its current row fires currentRowChanged with -1,
// which sets IDSoggetto to 0. With false nothing happens.
void frmSoggettoSearch::RicercaReset(bool reset)
{
    if (!reset)
        return;
    setTabOrder(txtComboBox, lstComboBox);
    txtComboBox->clear();
    lstComboBox->clear();
}

void frmSoggettoSearch::cmdNew_Click()
{
    auto* editor = Finestre::PreparaSegnalando<frmSoggetto>("cmdNew_Click", QStringLiteral("frmSoggetto"));
    if (!editor)
        return;
    editor->IDSoggetto = 0;
    editor->IDTipoSoggetto = IDTipoSoggetto;
    editor->exec();
    if (!editor->ret)
        return;
    // The party just saved is listed at once, as if its name had been typed (the list would
    // otherwise keep the search before it, which did not hold it), and chosen: among parties of
    // the same name it is the newest, the last key.
    const QString nome = editor->txtRagioneSociale->text().trimmed();
    txtComboBox->setText(nome);
    // Elenco still applies, so the new party may be filtered out; nuova then stays -1 and the
    // first row, if any, remains chosen.
    TestateLoadEx(lstComboBox, RicercaNomePattern(nome), Elenco);
    int nuova = -1;
    for (int i = 0; i < lstComboBox->count(); ++i) {
        const QListWidgetItem* item = lstComboBox->item(i);
        // The exact comparison leaves out names that only match the pattern. With rows Edicola
        // Nord 4, Edicola Nord 9 and Edicola Nord Srl 11 and the name Edicola Nord, row 1 is taken
        // for its key 9.
        if (item->text() == nome && (nuova < 0 || item->data(Qt::UserRole).toInt() > lstComboBox->item(nuova)->data(Qt::UserRole).toInt()))
            nuova = i;
    }
    if (nuova >= 0)
        lstComboBox->setCurrentRow(nuova);
}
