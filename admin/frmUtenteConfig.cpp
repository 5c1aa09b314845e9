/*
 * Builds the dialog that shows and stores the permissions of one user. The constructor makes one
 * box per kPermessi entry; Caricamento then fills the list of users and resets the boxes through
 * LabelLoad. The caption of a box doubles as the key of its stored row, so loading and saving both
 * go by that text. Entry 0 of the list is a prompt and not a user, and both ways test for it
 * before they reach the permissions.
 */
#include "admin/frmUtenteConfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/PermessiUtente.h"
#include "admin/Utenti.h"
#include "core/Globals.h"
#include "core/Procedura.h"
#include "platform/MsgBox.h"

namespace {
const QString kTitoloSalva = QStringLiteral("Salva livelli Utente");
}

frmUtenteConfig::frmUtenteConfig(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmUtenteConfig"));
    setWindowTitle(QStringLiteral("Configurazione Utenti"));
    setModal(true);

    auto* fraUtenti = new QGroupBox(QStringLiteral("Utenti"), this);
    CboUtenti = new QComboBox(fraUtenti);
    CboUtenti->setObjectName(QStringLiteral("CboUtenti"));
    cmdCerca = new QPushButton(QStringLiteral("&Carica"), fraUtenti);
    cmdCerca->setObjectName(QStringLiteral("cmdCerca"));
    auto* riga = new QHBoxLayout(fraUtenti);
    riga->addWidget(CboUtenti, 1);
    riga->addWidget(cmdCerca);

    // The boxes in their frames, frame after frame in the order of the names.
    auto* griglia = new QGridLayout;
    // A new frame starts when the frame name differs from that of the entry before. Entries of one
    // frame must therefore stand together in kPermessi: a name that came back later would open a
    // second frame with the same title.
    QGroupBox* cornice = nullptr;
    QVBoxLayout* colonna = nullptr;
    int cornici = 0;
    for (int i = 0; i < kPermessiCount; ++i) {
        const QString nomeCornice = QString::fromLatin1(kPermessi[i].cornice);
        if (!cornice || cornice->title() != nomeCornice) {
            cornice = new QGroupBox(nomeCornice, this);
            colonna = new QVBoxLayout(cornice);
            // Four frames to a row: the sixth, placed while cornici is 5, goes to row 1, column 1.
            griglia->addWidget(cornice, cornici / 4, cornici % 4, Qt::AlignTop);
            ++cornici;
        }
        auto* box = new QCheckBox(QString::fromLatin1(kPermessi[i].nome), cornice);
        box->setObjectName(QStringLiteral("Check1_%1").arg(i));
        colonna->addWidget(box);
        Check1.append(box);
    }
    chkSelect = new QCheckBox(QStringLiteral("Seleziona tutti"), this);
    chkSelect->setObjectName(QStringLiteral("chkSelect"));
    chkSelect->setToolTip(QStringLiteral("seleziona/deseleziona tutti i titoli"));
    cmdSalva = new QPushButton(QStringLiteral("&Salva"), this);
    cmdSalva->setObjectName(QStringLiteral("cmdSalva"));
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    for (QPushButton* b : {cmdCerca, cmdSalva, cmdChiudi})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraUtenti);
    layout->addLayout(griglia);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(chkSelect);
    pulsanti->addStretch();
    pulsanti->addWidget(cmdSalva);
    pulsanti->addWidget(cmdChiudi);
    layout->addLayout(pulsanti);

    connect(cmdCerca, &QPushButton::clicked, this, &frmUtenteConfig::LabelLoad);
    // clicked is emitted for the user's click and not for setChecked, so the reset of chkSelect in
    // Caricamento leaves the boxes alone.
    connect(chkSelect, &QCheckBox::clicked, this, [this](bool tutti) {
        for (QCheckBox* box : Check1)
            box->setChecked(tutti);
    });
    connect(cmdSalva, &QPushButton::clicked, this, &frmUtenteConfig::cmdSalva_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

void frmUtenteConfig::Caricamento()
{
    chkSelect->setChecked(false);
    UtentiLoad();
    LabelLoad();
}

void frmUtenteConfig::UtentiLoad()
{
    CboUtenti->clear();
    // The prompt goes in before the users are read, so entry 0 is there even when the shop has
    // none.
    CboUtenti->addItem(QStringLiteral("Seleziona un Operatore"), 0);
    Procedura("UtentiLoad", [&] {
        for (const UtenteRiga& u : UtentiElenco())
            CboUtenti->addItem(u.Username, u.IDUtente);
    });
    CboUtenti->setCurrentIndex(0);
}

int frmUtenteConfig::utenteScelto() const
{
    // The index is -1 in an empty list and 0 on the prompt; both give 0.
    return CboUtenti->currentIndex() <= 0 ? 0 : CboUtenti->currentData().toInt();
}

void frmUtenteConfig::LabelLoad()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Cleared first, because a permission without a stored row gets no value below and would keep
    // the tick of the user shown before.
    for (QCheckBox* box : Check1)
        box->setChecked(false);
    if (CboUtenti->currentIndex() > 0) {
        Procedura("LabelLoad", [&] {
            const QHash<QString, bool> righe = PermessiCarica(utenteScelto());
            for (auto r = righe.cbegin(); r != righe.cend(); ++r)
                for (QCheckBox* box : Check1)
                    if (box->text() == r.key()) {
                        // A stored row can also hold false; a row whose name matches no caption is
                        // passed over.
                        box->setChecked(r.value());
                        break;
                    }
        });
    }
    QApplication::restoreOverrideCursor();
}

void frmUtenteConfig::cmdSalva_Click()
{
    if (UtenteLivSave())
        accept();
    else
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, kTitoloSalva);
}

bool frmUtenteConfig::UtenteLivSave()
{
    if (CboUtenti->currentIndex() <= 0) {
        MsgBox(QStringLiteral(" Selezionare l'Operatore da Salvare"), vbOKOnly, ProgramTitle());
        return false;
    }
    return Procedura("UtenteLivSave", false, [&] {
        QList<std::pair<QString, bool>> permessi;
        // Clear boxes are passed too, with false, so the list names each permission on the screen.
        for (QCheckBox* box : Check1)
            permessi.append({box->text().trimmed(), box->isChecked()});
        PermessiSalva(utenteScelto(), permessi);
        return true;
    });
}
