/*
 * Builds the information dialog in code and fills its title and version from the program's
 * globals. Its two extra buttons open the change history and start an external system information
 * program named in the settings. When either cannot be opened, the user gets a message and the
 * dialog stays open.
 */
#include "shell/frmAbout.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/Globals.h"
#include "core/Help.h"
#include "core/Versione.h"
#include "shell/Impostazioni.h"
#include "shell/ProgrammiEsterni.h"
#include "platform/MsgBox.h"

namespace {
constexpr int kHelpContext = 3;
}

bool GetKeyValue(const QString& chiave, const QString& nome, QString& valore)
{
    // The group and the name are joined into one key: "Programmi" and "InfoSistema" read
    // "Programmi/InfoSistema". The caller's string is overwritten even when the result is false.
    valore = ImpostazioneGet(chiave + QLatin1Char('/') + nome);
    return !valore.isEmpty();
}

frmAbout::frmAbout(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    HelpContextSet(this, kHelpContext);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    // Without an application icon the style's computer icon is used, so the label is not left
    // blank.
    const QIcon icon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                           : QApplication::windowIcon();
    picIcon->setPixmap(icon.pixmap(48, 48));
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont big = lblTitle->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblTitle->setFont(big);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblDisclaimer = new QLabel(this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setWordWrap(true);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdHistory = new QPushButton(QStringLiteral("&History..."), this);
    cmdHistory->setObjectName(QStringLiteral("cmdHistory"));

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblVersion);
    texts->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(picIcon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    buttons->addWidget(cmdHistory);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblDisclaimer, 1);
    bottom->addLayout(buttons);
    // Passing the dialog as parent installs this layout on it; the nested layouts are then owned
    // through it.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    setMinimumWidth(420);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdHistory, &QPushButton::clicked, this, &frmAbout::cmdHistory_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(); });
    // Caricamento runs Form_Load again. It only sets texts, so the repetition changes nothing.
    Form_Load();
}

void frmAbout::Form_Load()
{
    setWindowTitle(QStringLiteral("Informazioni su ") + ProgramTitle());
    lblVersion->setText(QStringLiteral("Versione ") + VersioneGet());
    lblTitle->setText(ProgramTitle());
}

void frmAbout::cmdHistory_Click()
{
    QString motivo;
    // HistoryShow receives the address of motivo, and whatever reason it leaves there becomes the
    // second line of the message.
    if (!HistoryShow(&motivo))
        MsgBox(QStringLiteral("Impossibile aprire la cronologia delle versioni.\n") + motivo, vbExclamation, ProgramTitle());
}

void frmAbout::StartSysInfo()
{
    QString programma;
    // The first test only establishes that the setting is filled in; ProgrammaConfiguratoAvvia
    // reads it again for itself, so the text in programma is not used further. An empty setting
    // and a failed start both fall through to the same message.
    if (GetKeyValue(QStringLiteral("Programmi"), QStringLiteral("InfoSistema"), programma) &&
        ProgrammaConfiguratoAvvia(QStringLiteral("InfoSistema")))
        return;
    MsgBox(QStringLiteral("Le informazioni sul sistema non sono attualmente disponibili."), vbOKOnly, ProgramTitle());
}
