/*
 * Shows the photo of one issue, and lets the user choose, save or remove it or fetch it from the
 * photo service. Opening runs in two stages: Caricamento resets the window and loads the stored
 * file, then Attivazione shows the online buttons if a service address is set and starts a
 * download if no path was loaded. Pictures reach the screen through Mostra, which also records
 * which stock picture is showing. The updates of the whole photo list share the flag
 * mListaInCorso, so one runs at a time.
 */
#include "catalogue/products/frmFoto.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "catalogue/products/FotoOnLine.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "platform/Confine.h"
#include "platform/MsgBox.h"

namespace {

// The hourglass while a file is deleted, the default pointer again whatever happens.
struct Clessidra {
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore. The
    // destructor gives it, also when an exception leaves the block, and copying is barred because
    // a copy would restore a second time.
    Clessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Clessidra() { QApplication::restoreOverrideCursor(); }
    Clessidra(const Clessidra&) = delete;
    Clessidra& operator=(const Clessidra&) = delete;
};

QImage Disegna(int larghezza, int altezza, const QString& testo)
{
    QImage immagine(larghezza, altezza, QImage::Format_RGB32);
    immagine.fill(Qt::white);
    QPainter p(&immagine);
    p.setPen(Qt::darkGray);
    // An outline drawn by drawRect reaches one pixel beyond the given width and height. For an
    // image 400 wide the width is 399, which puts the right edge on the last column, 399.
    p.drawRect(0, 0, larghezza - 1, altezza - 1);
    QFont f = p.font();
    f.setPointSize(16);
    f.setBold(true);
    p.setFont(f);
    p.drawText(immagine.rect(), Qt::AlignCenter | Qt::TextWordWrap, testo);
    return immagine;
}

}  // namespace

frmFoto::frmFoto(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmFoto"));
    setWindowTitle(QStringLiteral("FotoTitolo"));
    setModal(true);
    Foto = new QLabel(this);
    Foto->setObjectName(QStringLiteral("Foto"));
    Foto->setAlignment(Qt::AlignCenter);
    Foto->setMinimumSize(480, 360);
    Foto->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    Foto->setFrameShape(QFrame::StyledPanel);
    Label2 = new QLabel(QStringLiteral("Percorso del file di BackUp:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtDBBackUpPath = new QLineEdit(this);
    txtDBBackUpPath->setObjectName(QStringLiteral("txtDBBackUpPath"));
    const auto pulsante = [this](const char* testo, const char* nome) {
        auto* b = new QPushButton(QString::fromUtf8(testo), this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        return b;
    };
    cmdDBBackUpFilePathName = pulsante("...", "cmdDBBackUpFilePathName");
    cmdSave = pulsante("&Salva", "cmdSave");
    cmdExec = pulsante("Elimina", "cmdExec");
    cmdonline = pulsante("Foto Online", "cmdonline");
    cmdAggiornaFoto = pulsante("Aggiorna Storico Foto Completo", "cmdAggiornaFoto");
    CmdUltime10 = pulsante("Visualizza le Ultime 10 Foto", "CmdUltime10");
    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setVisible(false);

    auto* percorso = new QHBoxLayout;
    percorso->addWidget(Label2);
    percorso->addWidget(txtDBBackUpPath, 1);
    percorso->addWidget(cmdDBBackUpFilePathName);
    auto* online = new QHBoxLayout;
    online->addWidget(cmdonline);
    online->addWidget(cmdAggiornaFoto);
    online->addWidget(CmdUltime10);
    online->addStretch(1);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(PB, 1);
    pulsanti->addStretch(0);
    pulsanti->addWidget(cmdSave);
    pulsanti->addWidget(cmdExec);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Foto, 1);
    v->addLayout(percorso);
    v->addLayout(online);
    v->addLayout(pulsanti);
    resize(720, 600);
    FocusHighlightAttach(txtDBBackUpPath, true);

    connect(cmdDBBackUpFilePathName, &QPushButton::clicked, this, [this] { cmdDBBackUpFilePathName_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdExec, &QPushButton::clicked, this, [this] { cmdExec_Click(); });
    connect(cmdonline, &QPushButton::clicked, this, [this] { cmdonline_Click(); });
    connect(cmdAggiornaFoto, &QPushButton::clicked, this, [this] { cmdAggiornaFoto_Click(); });
    connect(CmdUltime10, &QPushButton::clicked, this, [this] { CmdUltime10_Click(); });
}

QImage frmFoto::ImmagineStock(int numero)
{
    // Both pictures are drawn at the first call and kept for the life of the program. Drawing text
    // needs a running Qt application, so the first call must not come from a static initialiser.
    // Number 1 gives the "not available" picture, any other number the "loading" one.
    static const QImage nonDisponibile = Disegna(400, 250, QStringLiteral("IMMAGINE NON DISPONIBILE"));
    static const QImage caricamento = Disegna(300, 300, QStringLiteral("caricamento in corso..."));
    return numero == 1 ? nonDisponibile : caricamento;
}

void frmFoto::Mostra(QLabel* cornice, const QImage& immagine, int stock)
{
    QPixmap pixmap = QPixmap::fromImage(immagine);
    const QSize spazio = cornice->contentsRect().size();
    // Large pictures are shrunk to fit and small ones keep their size. In a space of 480 x 360, a
    // picture of 1000 x 500 becomes 480 x 240, as the proportions are kept.
    if (!pixmap.isNull() && spazio.isValid() && (pixmap.width() > spazio.width() || pixmap.height() > spazio.height()))
        pixmap = pixmap.scaled(spazio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    cornice->setPixmap(pixmap);
    // The frame can be a label other than Foto, and mStock describes the picture in Foto alone. 0
    // stands for a real photo.
    if (cornice == Foto)
        mStock = stock;
}

void frmFoto::Caricamento()
{
    // Every opening starts as a new window: nothing of the issue shown before.
    Foto->clear();
    mStock = 0;
    txtDBBackUpPath->clear();
    SetControls();
    UscitaInfoLoad(IDUscita);
    // The online controls start hidden, and Attivazione decides afterwards whether they appear.
    for (QWidget* w : {static_cast<QWidget*>(cmdonline), static_cast<QWidget*>(cmdAggiornaFoto), static_cast<QWidget*>(PB),
                       static_cast<QWidget*>(CmdUltime10)})
        w->setVisible(false);
}

void frmFoto::DopoCaricamento()
{
    Attivazione();
}

// Runs after the load and again after the gallery closes. An empty path field means that no stored
// file was loaded, and then the photo is asked of the service without a click.
void frmFoto::Attivazione()
{
    PB->setVisible(false);
    const bool servizio = !gFotoServerUrl.isEmpty();
    cmdonline->setVisible(servizio);
    cmdAggiornaFoto->setVisible(servizio);
    CmdUltime10->setVisible(servizio);
    if (servizio && txtDBBackUpPath->text().trimmed().isEmpty())
        cmdonline_Click();
}

void frmFoto::SetControls()
{
    Procedura("SetControls", [&] { txtDBBackUpPath->setEnabled(Modify); });
}

bool frmFoto::UscitaInfoLoad(int id)
{
    return Procedura("UscitaInfoLoad", false, [&] {
        QVariant foto;
        // False means that the issue could not be read. An issue without a photo is a success that
        // leaves the frame and the path empty.
        if (!FotoOnLine::FotoLeggi(id, foto))
            return false;
        if (!foto.isNull()) {
            const QString file = foto.toString().trimmed();
            QImage immagine;
            // "OnLine" and a path of another workstation are no file here.
            if (!QFileInfo(file).isAbsolute() || !immagine.load(file))
                throw Fallimento(QStringLiteral("Impossibile caricare l'immagine ") + foto.toString(), QStringLiteral("UscitaInfoLoad"));
            // The path is filled in after the picture has loaded. A stored value that cannot be
            // loaded therefore leaves the field empty, and that is what makes Attivazione try the
            // service.
            Mostra(Foto, immagine, 0);
            txtDBBackUpPath->setText(foto.toString());
        }
        return true;
    });
}

bool frmFoto::InfoSave(int id)
{
    return Procedura("InfoSave", false, [&] {
        // The path is read before pending events run, so nothing handled in between can change
        // what is saved.
        const QString percorso = txtDBBackUpPath->text();
        QCoreApplication::processEvents();
        return FotoOnLine::FotoSalva(id, percorso);
    });
}

bool frmFoto::Elimanafoto(int id)
{
    return Procedura("Elimanafoto", false, [&] {
        QString barcode;
        // Read as a check: if the issue's barcode cannot be read, the method ends before the user
        // is asked anything.
        if (!FotoOnLine::UscitaBarcode(id, barcode))
            return false;
        // The answer decides about the photo file, not about the whole operation: FotoElimina is
        // called after a No as well, with anche false.
        const bool anche = MsgBox(QStringLiteral("Vuoi eliminare anche la foto ?"), vbYesNo | vbExclamation,
                                  QStringLiteral("Eliminazione Immagine")) == vbYes;
        bool trovata = false;
        {
            // The hourglass is made when the file is to be deleted too. The inner block ends its
            // life, so the normal pointer is back before the window closes.
            std::optional<Clessidra> clessidra;
            if (anche)
                clessidra.emplace();
            trovata = FotoOnLine::FotoElimina(id, anche);
        }
        if (trovata)
            accept();
        return trovata;
    });
}

void frmFoto::cmdDBBackUpFilePathName_Click()
{
    const QString cartella = FotoOnLine::CartellaFoto();
    // The folder is created if needed, so that the file dialog has a place to open in.
    QDir().mkpath(cartella);
    const QChar nul(0);
    // The filter is a row of pairs, description then pattern, with a null character after each
    // part: "Immagini (*.bmp)", "*.bmp", "Tutti i File (*.*)", "*.*". A new file type needs both
    // parts of its pair.
    const QString filtro = QStringList{QStringLiteral("Immagini (*.bmp)"), QStringLiteral("*.bmp"), QStringLiteral("Tutti i File (*.*)"),
                                       QStringLiteral("*.*")}.join(nul) + nul;
    const QString scelto = FileOpenDialog(QStringLiteral("Immagine"), cartella, filtro, this);
    if (scelto.isEmpty())
        return;
    txtDBBackUpPath->setText(scelto);
    QImage immagine;
    if (immagine.load(txtDBBackUpPath->text())) {
        Mostra(Foto, immagine, 0);
        return;
    }
    Foto->clear();
    mStock = 0;
    MsgBox(QStringLiteral("Il file scelto non è un'immagine."), vbExclamation, QStringLiteral("Immagine"));
}

void frmFoto::cmdSave_Click()
{
    // A path that names no file here would be stored and fail at every opening.
    const QString percorso = txtDBBackUpPath->text().trimmed();
    // A folder is refused too, as isFile is false for it. An empty field passes the check and goes
    // on to be saved.
    if (!percorso.isEmpty() && !QFileInfo(percorso).isFile()) {
        MsgBox(QStringLiteral("Il file indicato non esiste: ") + percorso, vbExclamation, QStringLiteral("Immagine"));
        return;
    }
    if (InfoSave(IDUscita))
        accept();
}

void frmFoto::cmdExec_Click()
{
    Elimanafoto(IDUscita);
}

void frmFoto::cmdonline_Click()
{
    if (gFotoServerUrl.trimmed().isEmpty())
        return;
    QString barcode;
    if (!Procedura("cmdonline_Click", false, [&] { return FotoOnLine::UscitaBarcode(IDUscita, barcode); }))
        return;
    // The address is built from the service's base address and the issue's barcode. If the barcode
    // cannot be read, the method has already ended and the frame keeps its picture.
    ScaricaFotoOnLine(FotoOnLine::IndirizzoFoto(gFotoServerUrl, barcode), Foto);
}

void frmFoto::ScaricaFotoOnLine(const QString& indirizzo, QLabel* cornice)
{
    cornice->clear();
    Mostra(cornice, ImmagineStock(2), 2);
    // The "loading" picture must be painted now. A normal update waits for the event loop, and the
    // download comes first in this same call.
    cornice->repaint();
    // Most barcodes have no photo at the service: that is no error to log.
    Confine([&] { Mostra(cornice, FotoOnLine::Scarica(indirizzo, IDUscita), 0); },
            [&](const Failure& f) {
                DebugLog(QStringLiteral("ScaricaFotoOnLine: ") + f.descrizione);
                Mostra(cornice, ImmagineStock(1), 1);
            });
}

namespace {
// The progress of a list update on a bar, while its window is visible; pending events run at
// every step so that the window and its cancel work.
FotoOnLine::Avanzamento SuBarra(QProgressBar* barra)
{
    // Without a bar the two callbacks are empty, and the update runs with no progress shown.
    if (!barra)
        return {};
    // The callbacks run pending events, and those may destroy the bar. QPointer turns null when
    // that happens, so the next step does nothing and touches no dead object.
    QPointer<QProgressBar> p(barra);
    const auto visibile = [p] { return p && p->window()->isVisible(); };
    return {[p, visibile](int massimo) {
                if (visibile())
                    p->setMaximum(massimo);
            },
            [p, visibile](int valore) {
                if (!visibile())
                    return;
                p->setValue(valore);
                QCoreApplication::processEvents();
            }};
}
}  // namespace

namespace {
// The one list update running, given up again however it ends.
struct InCorso {
    // Held by reference, so the destructor lowers the dialog's own flag, also when an exception
    // ends the update.
    bool& flag;
    explicit InCorso(bool& f) : flag(f) { flag = true; }
    ~InCorso() { flag = false; }
    InCorso(const InCorso&) = delete;
    InCorso& operator=(const InCorso&) = delete;
};
}  // namespace

void frmFoto::AggiornaTutteLeFotoParziale()
{
    // Progress steps run pending events, so a second request can arrive while an update is still
    // working. It is dropped, not queued. The complete update tests the same flag, so the two
    // cannot overlap either.
    if (mListaInCorso)
        return;
    const InCorso inCorso(mListaInCorso);
    Procedura("AggiornaTutteLeFotoParziale", [&] {
        // The progress goes to the bar of another window, if that window exists and has one.
        // Otherwise barra is null and the update runs without a bar.
        QWidget* scambio = WindowRegistry::existing(QStringLiteral("frmInfoRiv"));
        QProgressBar* barra = scambio ? scambio->findChild<QProgressBar*>(QStringLiteral("ProgressBar1")) : nullptr;
        FotoOnLine::AggiornaDalServizio(gFotoServerUrl, true, SuBarra(barra));
    });
}

void frmFoto::AggiornaTutteLeFotoCompleta()
{
    if (mListaInCorso)
        return;
    const InCorso inCorso(mListaInCorso);
    // Unlike the partial update, this one answers a button, so a failure is also told to the user
    // in a message.
    ProceduraCon(
        "AggiornaTutteLeFotoCompleta", [&] { FotoOnLine::AggiornaDalServizio(gFotoServerUrl, false, SuBarra(PB)); },
        [](const Failure&) {
            MsgBox(QStringLiteral("Aggiornamento dello storico foto non riuscito."), vbExclamation,
                   QStringLiteral("Aggiorna Storico Foto Completo"));
        });
}

void frmFoto::cmdAggiornaFoto_Click()
{
    PB->setMinimum(0);
    PB->setValue(0);
    PB->setVisible(true);
    // The window is disabled because pending events run during the update, and a click on its
    // other buttons would be carried out in the middle of it. It is enabled again before the bar
    // is hidden.
    setEnabled(false);
    AggiornaTutteLeFotoCompleta();
    setEnabled(true);
    PB->setVisible(false);
}

void frmFoto::CmdUltime10_Click()
{
    // If the gallery cannot be prepared the showing is skipped. Attivazione runs in both cases,
    // and with an empty path it asks the service for the photo again.
    if (QWidget* galleria = Finestre::PreparaSegnalando("CmdUltime10_Click", QStringLiteral("frmFotoUltime")))
        Finestre::ModaleMostra(galleria, this);
    Attivazione();
}
