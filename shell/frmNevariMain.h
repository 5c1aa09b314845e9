#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QMenu;
class QAction;
class QSerialPort;
class QStackedWidget;
class QTimer;
class QWidget;
class VenditaPanel;

// The main window: menus, touch menu, status bar with the due-event indicator, and the
// counter-sale panel.
class frmNevariMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmNevariMain(QWidget* parent = nullptr);

    // The counter sale's fields and procedures that other windows call, kept by the sale panel.
    Q_PROPERTY(int IDDocumento READ IDDocumento WRITE IDDocumentoSet)
    Q_PROPERTY(bool FlagPrenotazioni READ FlagPrenotazioni WRITE FlagPrenotazioniSet)
    int IDDocumento() const;
    void IDDocumentoSet(int id);
    bool FlagPrenotazioni() const;
    void FlagPrenotazioniSet(bool flag);
    Q_INVOKABLE bool CaricaProdotto(int IDUscita);
    Q_INVOKABLE void DocumentoVenditaRigaAdd();
    Q_INVOKABLE bool DocumentoRigheLoad();
    Q_INVOKABLE int DocumentoRigheCount() const;
    Q_INVOKABLE void VenditaChiudi();
    Q_INVOKABLE void MascheraVenditaClear(bool ClearTitle);
    Q_INVOKABLE int UscitaFind(const QString& codice);
    Q_INVOKABLE bool RegistratoreInvioDati();

    void Form_Load();
    void InfoRefresh();
    void LogOff();
    void tmrEvent_Timer();
    void OptM_Click(int index);
    void SottoMenuArrange(int gruppo);
    void OptSM_Click(int gruppo, int indice);

    QHash<QString, QMenu*> menus;
    QHash<QString, QAction*> actions;
    QMenu* mnuConfig = nullptr;
    QAction* mnuHlpAbout = nullptr;
    QAction* mnuHlpWeb = nullptr;
    QAction* mnuVendiUltimaUscita = nullptr;
    QMenu* mnuTastoDx = nullptr;  // popped up by the sale list

    QWidget* PicMenu;
    QStackedWidget* PicSottoMenu;
    QList<QAbstractButton*> OptM;
    QList<QWidget*> fraMenu;
    QList<QHash<int, QAbstractButton*>> OptSM;  // per group, by index

    VenditaPanel* picVendita;
    QLabel* stbInfo;
    QLabel* stbUtente;
    QLabel* picEvent;
    QLabel* picTick;
    QTimer* tmrEvent;
    QSerialPort* MSCSerial;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void touchMenuBuild();
    bool touchAbilitato(int gruppo, int indice) const;
};
