#pragma once
// The settings window ("Параметры"): the fields of the settings record
// the user may change, on three pages. Changes of the tab strip's look are
// applied to the main window at once; "Сохранить" writes the record.
// The controls are laid out in TFormSetup.ui; the members point into it.
#include "SetupRecord.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QButtonGroup;

namespace Ui {
class TFormSetup;
}

namespace kv::storage {
class TDMform;
}

namespace kv::app {

class TFormSetup : public QWidget {
    Q_OBJECT
public:
    using Preview = std::function<void(const TabStripLook &)>;
    TFormSetup(kv::storage::TDMform &dm, Preview preview, QWidget *parent = nullptr);
    ~TFormSetup() override;

    // The record as the controls show it.
    SetupRecord values() const;
    // "Сохранить": false when the date is wrong.
    bool BitBtnSaveClick();
    QColor windowColor() const { return color_; }
    void setWindowColor(const QColor &color);

    QTabWidget *PageControl1;
    QCheckBox *CheckFLRUS, *CheckFLENG, *CheckNUMLOCKON, *CheckNUMLOCKOFF, *CheckOTEDIT, *CheckFLFIND, *CheckCLOSEMSG;
    QLineEdit *EditSTOPEDIT;
    QComboBox *ComboTDATEPP;
    QLineEdit *EditYDATEPP;
    QCheckBox *CheckFKOP1, *CheckFKOP2, *CheckNOTWO, *CheckNOSTAMP, *CheckBANKNP, *CheckSHORTNP;
    QComboBox *ComboRK1, *ComboRK2;
    QLineEdit *EditNOTWOMSG, *EditNOSTAMPMSG, *EditNONDSMSG;
    QButtonGroup *RadioPANELVIEW;
    QCheckBox *CheckCORNERS, *CheckCOLORBUT, *CheckMSGBOLD;
    QPushButton *ButtonCOLORWIN;
    QPushButton *BitBtnSave, *BitBtnClose;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load();
    void preview();

    std::unique_ptr<Ui::TFormSetup> ui_;
    kv::storage::TDMform &dm_;
    Preview preview_;
    SetupRecord loaded_;
    QColor color_;
    bool loading_ = false;
};

} // namespace kv::app
