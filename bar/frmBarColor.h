#pragma once

#include <QColor>
#include <QString>

#include "core/FinestraDialogo.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// "Colore della lista Prodotto": the text and background colours of one button of a list
// ("Prodotto", saved by "Salva", which closes) or of the checked buttons of the list
// ("MultiProdotto", applied by "Carica", which stays open). The opener sets the public fields.
class frmBarColor : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int lista MEMBER lista)
    Q_PROPERTY(int NumeroRiga MEMBER NumeroRiga)
    Q_PROPERTY(QString Prodcolor MEMBER Prodcolor)
    Q_PROPERTY(QString coloresfondo MEMBER coloresfondo)
    Q_PROPERTY(QString coloreriga MEMBER coloreriga)

public:
    explicit frmBarColor(QWidget* parent = nullptr);

    int lista = 0;
    int NumeroRiga = 0;
    QString Prodcolor;
    QString coloresfondo;  // decimal colour numbers
    QString coloreriga;

    QLabel* Label4;
    QLineEdit* TxtProdotto;
    QGroupBox* Frame1;
    QLineEdit* TxtColorSfondo;
    QLabel* LbColorTesto;
    QRadioButton* OptProd[2];
    QListWidget* lvwlista;
    QPushButton* cmdSelectAll;
    QPushButton* cmdSalva;
    QPushButton* CmdCarica;
    QPushButton* CmdEsci;

    // What the colour dialog chose: the background, or the text colour.
    void SfondoScelto(const QColor& c);
    void TestoScelto(const QColor& c);
    void OptProd_Click(int indice);
    void caricalista();
    void cmdSelectAll_Click();
    void cmdSalva_Click();
    void CmdCarica_Click();
    bool ModColoLista();

protected:
    void Caricamento() override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    QColor mSfondo;
    QColor mTesto;
    void campioniMostra();
};
