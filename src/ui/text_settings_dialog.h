#pragma once
// The text-attributes dialog: font and leader line of the annotations a run writes. Not modal.
// The leader-line choice takes effect at once; the font size only through OK.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace verolin {

struct TextAttributes;
class UserInterface;

class TextSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  // attributes: the program's record, changed by this dialog; ui shows its input errors.
  TextSettingsDialog(TextAttributes& attributes, UserInterface& ui, QWidget* parent);

  QLineEdit* tFontType = nullptr;
  QLineEdit* tFontSize = nullptr;
  QComboBox* cHikidasi = nullptr;
  QPushButton* Command1 = nullptr;

 private:
  void HikidasiChanged(int index);
  void Accept();

  TextAttributes& attributes_;
  UserInterface& ui_;
};

}  // namespace verolin
