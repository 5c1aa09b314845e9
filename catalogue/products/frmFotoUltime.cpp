/*
 * Shows ten cached pictures in two rows of five, each under a caption obtained through FotoOnLine.
 * Caricamento blanks the cells and arms a flag, DopoCaricamento fills them through Carica, and
 * changeEvent calls Carica again on later activations, using the flag to skip the one that belongs
 * to the opening. Slot i ties together Foto[i], lblFoto[i] and FotoOnLine::FileSlot(i). There is
 * no layout manager: Disponi places the controls by hand at each resize.
 */
#include "catalogue/products/frmFotoUltime.h"

#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "catalogue/products/FotoOnLine.h"
#include "core/Procedura.h"
#include "platform/ProgramFolder.h"

namespace {
// The layout's measures are in twips, as the window was drawn: 15 to a pixel on the screen.
constexpr int kTwip = 15;
constexpr int kAltezzaPulsante = 615;
constexpr int kAltezzaDidascalia = 255;
constexpr int kMargine = 120;
constexpr int kSlot = 10;

// Integer division drops the remainder: 615 twips give 41 pixels, 650 give 43.
int Px(int twip)
{
    return twip / kTwip;
}
}  // namespace

frmFotoUltime::frmFotoUltime(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmFotoUltime"));
    setWindowTitle(QStringLiteral("Ultime 10 Foto Visualizzate"));
    setModal(true);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // Both lists must hold kSlot labels before the first resize event, because Disponi indexes
    // them without checking their size.
    for (int i = 0; i < kSlot; ++i) {
        auto* cella = new QLabel(this);
        cella->setObjectName(QStringLiteral("Foto%1").arg(i));
        // The picture is stretched to fill its cell, whatever its own proportions.
        cella->setScaledContents(true);
        Foto << cella;
        auto* didascalia = new QLabel(this);
        didascalia->setObjectName(QStringLiteral("lblFoto%1").arg(i));
        lblFoto << didascalia;
    }
    cmdClose = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setStyleSheet(QStringLiteral("background-color: white;"));
    resize(Px(10890), Px(7260));
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmFotoUltime::Caricamento()
{
    // Every opening starts afresh: no picture, the captions' first text, no tooltips.
    for (int i = 0; i < kSlot; ++i) {
        Foto[i]->clear();
        Foto[i]->setToolTip(QString());
        lblFoto[i]->clear();
        lblFoto[i]->setToolTip(QString());
    }
    mAttesaPrimaAttivazione = true;
    setWindowState(windowState() | Qt::WindowMaximized);
}

void frmFotoUltime::DopoCaricamento()
{
    Carica();
}

void frmFotoUltime::changeEvent(QEvent* event)
{
    FinestraDialogo::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !Caricata())
        return;
    // The first activation of a showing is the one its load has already served.
    if (mAttesaPrimaAttivazione) {
        mAttesaPrimaAttivazione = false;
        return;
    }
    Carica();
}

void frmFotoUltime::Carica()
{
    const QDir cartella(ProgramFolder());
    // A slot with no file name, or whose file does not load, is skipped and its cell keeps what it
    // had: blank after Caricamento, the earlier picture on a later activation.
    for (int i = 0; i < kSlot; ++i) {
        const QString file = FotoOnLine::FileSlot(i);
        QImage immagine;
        if (!file.isEmpty() && immagine.load(cartella.filePath(file)))
            Foto[i]->setPixmap(QPixmap::fromImage(immagine));
    }
    // Captions come in a second pass, once the pictures are set. A caption that fails leaves its
    // slot's text and tooltips as they were, and the loop goes on to the next slot.
    for (int i = 0; i < kSlot; ++i) {
        const int uscita = FotoOnLine::UscitaDelFile(FotoOnLine::FileSlot(i));
        QString testo;
        if (!Procedura("Didascalia", false, [&] { return FotoOnLine::Didascalia(uscita, testo); }))
            continue;
        lblFoto[i]->setText(testo);
        lblFoto[i]->setToolTip(testo);
        Foto[i]->setToolTip(testo);
    }
}

void frmFotoUltime::resizeEvent(QResizeEvent* event)
{
    FinestraDialogo::resizeEvent(event);
    Disponi();
}

void frmFotoUltime::Disponi()
{
    for (int i = 0; i < kSlot; ++i) {
        Foto[i]->hide();
        lblFoto[i]->hide();
    }
    // The outer size, as the window was drawn; the controls are placed in its client area.
    const int W = frameGeometry().width() * kTwip;
    const int H = frameGeometry().height() * kTwip;
    const int BH = kAltezzaPulsante;
    const int LH = kAltezzaDidascalia;
    const int M = kMargine;
    const int yLinea = H - BH - 650;
    Line1->setGeometry(Px(M), Px(yLinea), std::max(0, Px(W - 3 * M)), 2);
    cmdClose->setGeometry(Px(M), Px(H - BH - 550), Px(1455), Px(BH));
    // Half the height left after the button strip, the margins and two caption rows; max keeps a
    // very small window from giving a negative size. With H = 7260 it is (7260 - 615 - 700 - 360 -
    // 510) / 2 = 2537, so the second row's captions start at 240 + 255 + 2537 = 3032.
    const int PH = std::max(0, (H - BH - 700 - 3 * M - 2 * LH) / 2);
    // Five columns share the width less seven margins: with W = 10890, (10890 - 840) / 5 = 2010
    // twips, or 134 pixels.
    const int PW = std::max(0, (W - 7 * M) / 5);
    for (int i = 0; i < kSlot; ++i) {
        const int c = i % 5;
        const int sinistra = (c + 1) * M + c * PW;
        const int topDidascalia = i < 5 ? M : 2 * M + LH + PH;
        lblFoto[i]->setGeometry(Px(sinistra), Px(topDidascalia), Px(PW), Px(LH));
        Foto[i]->setGeometry(Px(sinistra), Px(topDidascalia + LH), Px(PW), Px(PH));
    }
    for (int i = 0; i < kSlot; ++i) {
        Foto[i]->show();
        lblFoto[i]->show();
    }
}
