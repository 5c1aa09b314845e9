#pragma once

#include <QImage>

#include "core/FinestraDialogo.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "FotoTitolo": the cover photo of one issue, a picture file of the workstation or the photo
// service's, with the service's list updates and the gallery of the last photos downloaded. The
// opener sets IDUscita and Modify and shows it modally; it reports nothing back. The send/receive
// window calls AggiornaTutteLeFotoParziale without showing it.
class frmFoto : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDUscita MEMBER IDUscita)
    Q_PROPERTY(bool Modify MEMBER Modify)
public:
    explicit frmFoto(QWidget* parent = nullptr);

    int IDUscita = 0;
    bool Modify = false;

    QLabel* Foto;
    QLabel* Label2;
    QLineEdit* txtDBBackUpPath;
    QPushButton *cmdDBBackUpFilePathName, *cmdSave, *cmdExec, *cmdonline, *cmdAggiornaFoto, *CmdUltime10;
    QProgressBar* PB;

    // The stock pictures: 1 "IMMAGINE NON DISPONIBILE", 2 "caricamento in corso...".
    static QImage ImmagineStock(int numero);
    // Which stock picture the frame shows, 0 when it shows a photo or nothing.
    int StockMostrata() const { return mStock; }

    void SetControls();
    bool UscitaInfoLoad(int IDUscita);
    bool InfoSave(int IDUscita);
    bool Elimanafoto(int IDUscita);
    // Marks the recent issues whose photo the service lists; drives the send/receive window's
    // progress bar while that window is visible.
    Q_INVOKABLE void AggiornaTutteLeFotoParziale();
    void AggiornaTutteLeFotoCompleta();
    void ScaricaFotoOnLine(const QString& indirizzo, QLabel* cornice);

    void cmdDBBackUpFilePathName_Click();
    void cmdSave_Click();
    void cmdExec_Click();
    void cmdonline_Click();
    void cmdAggiornaFoto_Click();
    void CmdUltime10_Click();

protected:
    void Caricamento() override;
    void DopoCaricamento() override;

private:
    // What each activation does: when first shown and again when the gallery closes.
    void Attivazione();
    void Mostra(QLabel* cornice, const QImage& immagine, int stock);
    int mStock = 0;
    bool mListaInCorso = false;  // a list update lets events run: no second one meanwhile
};
