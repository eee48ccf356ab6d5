/*
 * Exercises the main window Form1 end to end under Qt Test and GoogleTest, each test in its own
 * temporary folder that receives the parameter, remembered-folder, template and log files. The
 * fixture builds the window over fake CAD and sheet hosts and a RunSteps table whose callables are
 * the run's steps, so run tests set steps_ before calling Open. Steps execute on the run's own
 * thread and hand any widget work to the interface thread through calls_, while WaitForRunEnd
 * keeps the interface thread handling events until the run has ended. DialogRobot answers or
 * records message boxes and file dialogs as they appear, in the order the tests queue them.
 */
#include "ui/form1.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "dialog_robot.h"
#include "fakes/fake_cad_host.h"
#include "fakes/fake_sheet_host.h"
#include "model/attach_cad.h"
#include "model/open_inspection_model.h"
#include "model/result_annotation.h"
#include "run/progress.h"
#include "ui/caption_label.h"
#include "ui/end_signals.h"
#include "ui/form3.h"
#include "ui/interface_thread_calls.h"
#include "ui/qt_user_interface.h"
#include "ui/text_settings_dialog.h"

namespace verolin {
namespace {
namespace fs = std::filesystem;
using testing::DialogRobot;
using testing::FakeAnnotation;
using testing::FakeCadHost;
using testing::FakeSheetHost;
using testing::UrlRecorder;

// Reads the whole file in binary mode so the \r\n line ends survive for exact comparisons; a file
// that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes through a temporary stream that is flushed and closed at the end of the statement,
// replacing any earlier content; binary mode keeps the \r\n endings exactly as given.
void WriteAll(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Every test gets a fresh QTemporaryDir, removed with the fixture. Members are destroyed in
// reverse order of declaration, so window_ goes first, before steps_ and the folder, and the
// folder is deleted after the window has written its files.
class Form1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // ASSERT here stops the test before any path is built from a folder that could not be created.
    ASSERT_TRUE(dir_.isValid());
    // The trailing slash lets every path below be built by plain concatenation, e.g. folder_ +
    // "points.csv".
    folder_ = dir_.path().toStdString() + "/";
  }

  // The window over the folder as it is now; steps_ and the fakes serve its runs.
  Form1& Open() {
    // The hosts are created here and moved into the window; cad_ and sheet_ keep non-owning
    // pointers that stay valid only while window_ holds this window. The same fake CAD host also
    // fills the four further Engines slots.
    auto cad = std::make_unique<FakeCadHost>();
    auto sheet = std::make_unique<FakeSheetHost>();
    cad_ = cad.get();
    sheet_ = sheet.get();
    // std::make_unique builds the new window before window_ releases the previous one, so tests
    // that need the old window gone first call window_.reset() before Open.
    window_ = std::make_unique<Form1>(
        MakeAppPaths(folder_), Engines{std::move(cad), std::move(sheet), cad_, cad_, cad_, cad_},
        steps_);
    return *window_;
  }

  template <class T>
  T* Find(const char* name) const {
    // findChild searches all descendants by object name; a missing widget records a failure naming
    // it and yields null.
    T* w = window_->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QLineEdit* Box(const char* name) const { return Find<QLineEdit>(name); }

  // The steps run on the run's thread; what they do to widgets goes to the interface thread.
  void OnInterfaceThread(const std::function<void()>& f) { calls_.Run(f, true); }
  // Run with true makes the calling thread wait for f on the interface thread; one test passes
  // false to post a call without waiting for it.
  InterfaceThreadCalls calls_;

  // Lets the interface thread work until the run's thread has ended.
  static bool WaitForRunEnd(const Form1& w) {
    // Each qWait(1) lets the interface thread handle the calls queued by the run's thread; 30000
    // rounds bound the wait to at least 30 seconds, and the result tells whether the run really
    // ended.
    for (int wait = 0; w.Running() && wait < 30000; ++wait) QTest::qWait(1);
    return !w.Running();
  }
  QComboBox* List(const char* name) const { return Find<QComboBox>(name); }

  // Every entry a valid shape-measurement run needs, with a template in place.
  void FillValidEntries() {
    // The template goes under excel/ and the points file holds two points, which the first run
    // test reads as a count of 2. The parameter file uses the 24-character key column and \r\n
    // endings, with every path inside the test folder.
    fs::create_directories(folder_ + "excel");
    WriteAll(folder_ + "excel/Verolin-Form1.xlsx", "template");
    WriteAll(folder_ + "points.csv", "1,2,3\r\n4,5,6\r\n");
    WriteAll(folder_ + "verolinSet.dat",
             "OperatorName            山田\r\n"
             "DrawingNumber           DW-1\r\n"
             "InputPoints             " +
                 folder_ +
                 "points.csv\r\n"
                 "InputCatiaModel         " +
                 folder_ +
                 "part.stp\r\n"
                 "OutputCatiaModel        " +
                 folder_ +
                 "part-Verolin.stp\r\n"
                 "MinimumLimit            -0.1\r\n"
                 "MaximumLimit            0.1\r\n"
                 "ProbeR                  1\r\n"
                 "ResultFile              " +
                 folder_ + "result\r\n");
  }

  // Owns the test folder; declared before window_ so it outlives the window.
  QTemporaryDir dir_;
  std::string folder_;
  // The run's steps; each test assigns only the callables its run reaches, and several tests reset
  // the whole table between cases.
  RunSteps steps_;
  // Non-owning; set by Open and pointing into the current window's engines.
  FakeCadHost* cad_ = nullptr;
  FakeSheetHost* sheet_ = nullptr;
  std::unique_ptr<Form1> window_;
};

TEST_F(Form1Test, FreshFolderStartsEmptyWithListsAtTheirStartEntries) {
  Form1& w = Open();
  EXPECT_EQ(w.objectName(), "Form1");
  EXPECT_TRUE(w.windowTitle().contains("Verolin"));
  EXPECT_TRUE(w.windowTitle().contains(VEROLIN_TEST_VERSION));
  // The caption names no CAD system we do not use; the window has the program's icon.
  EXPECT_EQ(w.windowTitle(), QString("Verolin  Ver %1").arg(VEROLIN_TEST_VERSION));
  EXPECT_FALSE(w.windowIcon().isNull());
  // The point-file tooltip states the 2000-point limit that later tests run up to.
  EXPECT_TRUE(w.findChild<QLineEdit*>("tPointFile")->toolTip().contains("2000 点まで"));
  // Minimum and maximum size are equal, so the window cannot be resized.
  EXPECT_EQ(w.size(), QSize(702, 615));
  EXPECT_EQ(w.minimumSize(), w.maximumSize());

  // With no parameter file in the folder, every text box, paths and coordinates included, starts
  // empty.
  for (const char* name :
       {"tKensa", "tPartsNo", "tPointFile", "tModelName", "tUpModelName", "tLimitMin", "tLimitMax",
        "tProbe", "tResultFile", "tThickness", "tScale", "tZahyouTransX", "tZahyouTransY",
        "tZahyouTransZ", "tZahyouAngX", "tZahyouAngY", "tZahyouAngZ"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Box(name)->text(), "");
  }
  // Each list's entries in order and its choice at start; cHoseiMode is the only list that starts
  // on its second entry.
  struct Case {
    const char* name;
    QStringList entries;
    QString chosen;
  } cases[] = {
      {"cSyubetu", {"形状測定", "穴位置度"}, "形状測定"},
      {"cKitaiti", {"出力しない", "出力する"}, "出力しない"},
      {"cGosahojyo", {"表示しない", "表示する"}, "表示しない"},
      {"cDispUpdate", {"更新しない", "更新する"}, "更新しない"},
      {"cZahyou", {"変更しない", "変更する"}, "変更しない"},
      {"cBestfit", {"自動補正しない", "自動補正する"}, "自動補正しない"},
      {"cTransX", {"移動する", "移動しない"}, "移動する"},
      {"cTransY", {"移動する", "移動しない"}, "移動する"},
      {"cTransZ", {"移動する", "移動しない"}, "移動する"},
      {"cRotateX", {"回転する", "回転しない"}, "回転する"},
      {"cRotateY", {"回転する", "回転しない"}, "回転する"},
      {"cRotateZ", {"回転する", "回転しない"}, "回転する"},
      {"cHoseiMode", {"精度優先", "合格優先", "最小二乗法", "ミニマックス"}, "合格優先"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QComboBox* list = List(c.name);
    QStringList entries;
    // Reads the entries back in index order so both the set and the order are compared.
    for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(list->currentText(), c.chosen);
    // Not editable, so only the listed entries can be chosen.
    EXPECT_FALSE(list->isEditable());
  }
  // The two source paths come only from the file dialogs or drops, while the result model name can
  // be typed.
  EXPECT_TRUE(Box("tPointFile")->isReadOnly());
  EXPECT_TRUE(Box("tModelName")->isReadOnly());
  EXPECT_FALSE(Box("tUpModelName")->isReadOnly());
  // tThickness takes at most two characters.
  EXPECT_EQ(Box("tThickness")->maxLength(), 2);
  EXPECT_EQ(Find<QPushButton>("Command1")->text(), "照合開始");
  EXPECT_EQ(Find<QPushButton>("Image9")->text(), "リスト");
  EXPECT_EQ(Find<QPushButton>("Image10")->text(), "リスト");
  EXPECT_EQ(Find<QLabel>("Image8")->text(), "照合結果リスト");

  // Without a parameter file the text attributes keep their zero values: empty font name, size 0.0
  // and Hikidasi 0.
  const TextAttributes& t = w.State().textAttributes;
  EXPECT_EQ(t.FontType, "");
  EXPECT_EQ(t.FontSize, 0.0);
  EXPECT_EQ(t.Hikidasi, 0);
  // Nothing is written until the first run or file choice.
  EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}

TEST_F(Form1Test, RowCaptionsAndFixedLabelsReadAsQuoted) {
  Open();
  // Gathers every label of the window; contains then checks that each quoted text is present at
  // least once, not how often.
  QStringList texts;
  for (QLabel* l : window_->findChildren<QLabel*>()) texts << l->text();
  for (const char* t : {"検査種別",
                        "検査者",
                        "図番",
                        "実測点群ファイル",
                        "照合元モデル",
                        "照合結果モデル",
                        "公差",
                        "プローブ半径",
                        "照合結果リスト",
                        "期待値座標",
                        "誤差補助線",
                        "画面更新",
                        "座標系",
                        "軸自動補正",
                        "＞＝　合格　＜＝",
                        "線幅",
                        "長さ倍率",
                        "X移動",
                        "Y移動",
                        "Z移動",
                        "X回転",
                        "Y回転",
                        "Z回転",
                        "補正モード"}) {
    EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
  }
  // Every row caption is bold, "照合結果リスト" (Image8) too.
  window_->ensurePolished();
  // Exactly 14 captions are CaptionLabel; polishing first makes any style applied at polish time
  // visible in font().
  const QList<CaptionLabel*> captions = window_->findChildren<CaptionLabel*>();
  EXPECT_EQ(captions.size(), 14);
  for (CaptionLabel* c : captions) {
    c->ensurePolished();
    EXPECT_TRUE(c->font().bold()) << c->text().toStdString();
  }
}

TEST_F(Form1Test, MenusReadAsQuotedAndTheTextEntryOpensTheDialogNotModal) {
  Form1& w = Open();
  const QList<QAction*> menus = w.menuBar()->actions();
  ASSERT_EQ(menus.size(), 2);
  EXPECT_EQ(menus[0]->text(), "ﾌｧｲﾙ(&F)");
  EXPECT_EQ(menus[1]->text(), "設定(&E)");
  // The saved results first, then a separator, then the exit entry.
  ASSERT_EQ(menus[0]->menu()->actions().size(), 3);
  EXPECT_EQ(menus[0]->menu()->actions()[0]->text(), "照合結果を開く(&O)...");
  EXPECT_TRUE(menus[0]->menu()->actions()[1]->isSeparator());
  QAction* exit = menus[0]->menu()->actions()[2];
  EXPECT_EQ(exit->text(), "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)");
  ASSERT_EQ(menus[1]->menu()->actions().size(), 3);
  QAction* text = menus[1]->menu()->actions()[0];
  EXPECT_EQ(text->text(), "テキスト(&T)");
  EXPECT_EQ(menus[1]->menu()->actions()[1]->text(), "面の法線方向を材料の外側とする(&N)");
  EXPECT_EQ(menus[1]->menu()->actions()[2]->text(), "基準サーフェス: セット内の全ての面(&A)");

  // The braces fill FontSize, FontType and Hikidasi in that order, which is why the dialog's size
  // box then shows "3.5".
  w.State().textAttributes = {3.5, "Arial", 1};
  text->trigger();
  auto* dialog = w.findChild<TextSettingsDialog*>("frm設定TEXT");
  // Found by object name among the window's descendants, so the dialog is created under Form1.
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  // Not modal, so the main window stays usable while it is open.
  EXPECT_FALSE(dialog->isModal());
  EXPECT_EQ(dialog->tFontSize->text(), "3.5");
  // Choosing the entry again brings the same dialog forward.
  text->trigger();
  EXPECT_EQ(w.findChildren<TextSettingsDialog*>().size(), 1);

  // Shown first, so that the hidden state afterwards proves the exit entry closed it.
  w.show();
  exit->trigger();
  EXPECT_FALSE(w.isVisible());
}

TEST_F(Form1Test, TheSettingsSwitchesGoWithTheRunAndAreKeptForTheNextStart) {
  // A pointer to member lets one loop test both switches against their RunSettings fields.
  struct Case {
    const char* action;
    bool RunSettings::*field;
  } cases[] = {{"mnuNormalsOutward", &RunSettings::normalsOutward},
               {"mnuAllFacesReference", &RunSettings::allFacesReference}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // Each case starts from a window built over the folder as the previous case left it.
    window_.reset();
    Form1& w = Open();
    auto* action = Find<QAction>(c.action);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isCheckable());
    // Off on start, which needs the previous case to have switched its own entry back off.
    EXPECT_FALSE(action->isChecked());
    EXPECT_FALSE(w.GatherRunSettings().*c.field);
    action->trigger();
    // GatherRunSettings reads the switch at once, with no run needed.
    EXPECT_TRUE(w.GatherRunSettings().*c.field);
    // Destroying the window and building another shows the switch is kept in the folder, not only
    // in memory.
    window_.reset();
    Form1& again = Open();
    EXPECT_TRUE(again.GatherRunSettings().*c.field);
    // Each switch keeps its own file: the other one is still off.
    for (const Case& other : cases) {
      if (other.field != c.field) {
        EXPECT_FALSE(again.GatherRunSettings().*other.field);
      }
    }
    // Switching it back off, then checking that a new window reads it as off, leaves the folder as
    // the next case expects.
    Find<QAction>(c.action)->trigger();
    window_.reset();
    EXPECT_FALSE(Open().GatherRunSettings().*c.field);
  }
}

// Each opening shows the record as it is then, not what was typed at the last opening.
TEST_F(Form1Test, TextDialogReopensWithTheCurrentAttributes) {
  Form1& w = Open();
  w.show();
  // Starting record: size 3.5, empty font name and Hikidasi 0.
  w.State().textAttributes = {3.5, "", 0};
  QAction* text = w.menuBar()->actions()[1]->menu()->actions()[0];
  // The cases run in order against one window: the second expects what the first case's OK stored,
  // because closing by the close box keeps nothing that was typed.
  struct Case {
    const char* name;
    const char* type;
    const char* size;
    bool ok;  // OK pressed; otherwise closed by the window's close box
    QString shownType, shownSize;
  } cases[] = {
      {"OK with a font name", "Arial", "12", true, "System", "12"},
      {"closed with a wrong size typed", "Gothic", "abc", false, "System", "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    text->trigger();
    auto* dialog = w.findChild<TextSettingsDialog*>("frm設定TEXT");
    ASSERT_NE(dialog, nullptr);
    dialog->tFontType->setText(c.type);
    dialog->tFontSize->setText(c.size);
    if (c.ok) {
      dialog->Command1->click();
    } else {
      dialog->close();
    }
    // Flushing DeferredDelete events destroys a dialog scheduled for deletion now, so the
    // findChild after the next trigger finds the new dialog and not the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    text->trigger();
    dialog = w.findChild<TextSettingsDialog*>("frm設定TEXT");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->tFontType->text(), c.shownType);
    EXPECT_EQ(dialog->tFontSize->text(), c.shownSize);
    // Closed again so the next case opens a new dialog over the stored record.
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(Form1Test, EnablingRulesFollowTheirListsAndKeepValues) {
  Open();
  // The seven controls that cBestfit switches on and off.
  const std::vector<const char*> bestfit = {"cTransX",  "cTransY",  "cTransZ",   "cRotateX",
                                            "cRotateY", "cRotateZ", "cHoseiMode"};
  // The six coordinate boxes that cZahyou switches on and off.
  const std::vector<const char*> zahyou = {"tZahyouTransX", "tZahyouTransY", "tZahyouTransZ",
                                           "tZahyouAngX",   "tZahyouAngY",   "tZahyouAngZ"};
  const auto enabled = [&](const std::vector<const char*>& names) {
    std::vector<bool> out;
    for (const char* n : names) out.push_back(window_->findChild<QWidget*>(n)->isEnabled());
    return out;
  };
  // The labels in front of the controls follow the same rule.
  const auto labelsEnabled = [&](QStringList texts) {
    // Counts the labels whose text is in texts, split into enabled and disabled.
    int on = 0, off = 0;
    for (QLabel* l : window_->findChildren<QLabel*>()) {
      if (texts.contains(l->text())) (l->isEnabled() ? on : off)++;
    }
    return std::pair{on, off};
  };
  const std::vector<bool> allOff(7, false), allOn(7, true);
  const std::vector<bool> sixOff(6, false), sixOn(6, true);
  // Each of these six captions appears twice, once before the bestfit lists and once before the
  // coordinate boxes, so 12 labels are counted: 0 on and 12 off at start, 6 and 6 with one group
  // on.
  const QStringList xyz = {"X移動", "Y移動", "Z移動", "X回転", "Y回転", "Z回転"};

  EXPECT_EQ(enabled(bestfit), allOff);
  EXPECT_EQ(enabled(zahyou), sixOff);
  EXPECT_EQ(labelsEnabled(xyz), (std::pair{0, 12}));
  EXPECT_EQ(labelsEnabled({"補正モード"}), (std::pair{0, 1}));

  List("cBestfit")->setCurrentText("自動補正する");
  EXPECT_EQ(enabled(bestfit), allOn);
  EXPECT_EQ(enabled(zahyou), sixOff);
  EXPECT_EQ(labelsEnabled(xyz), (std::pair{6, 6}));
  EXPECT_EQ(labelsEnabled({"補正モード"}), (std::pair{1, 0}));
  // Values chosen while enabled must survive the disabling below.
  List("cTransY")->setCurrentText("移動しない");
  List("cHoseiMode")->setCurrentText("精度優先");
  List("cBestfit")->setCurrentText("自動補正しない");
  EXPECT_EQ(enabled(bestfit), allOff);
  EXPECT_EQ(List("cTransY")->currentText(), "移動しない");
  EXPECT_EQ(List("cHoseiMode")->currentText(), "精度優先");

  // Typed before the boxes are enabled, and expected to survive both the enabling and the
  // disabling.
  Box("tZahyouAngZ")->setText("45");
  List("cZahyou")->setCurrentText("変更する");
  EXPECT_EQ(enabled(zahyou), sixOn);
  // The two rules are independent: cZahyou does not enable the bestfit controls.
  EXPECT_EQ(enabled(bestfit), allOff);
  EXPECT_EQ(labelsEnabled(xyz), (std::pair{6, 6}));
  List("cZahyou")->setCurrentText("変更しない");
  EXPECT_EQ(enabled(zahyou), sixOff);
  EXPECT_EQ(Box("tZahyouAngZ")->text(), "45");
}

TEST_F(Form1Test, StartUpRestoresTheTextEntriesAndTextAttributes) {
  // Keys padded to 24 characters, comment lines, and a repeated key whose last line wins.
  WriteAll(folder_ + "verolinSet.dat",
           "/*--------------------------------------------------+\r\n"
           "/* 測定者氏名\r\n"
           "OperatorName            田中　一郎\r\n"
           "DrawingNumber           A-100\r\n"
           "InputPoints             /data/meas/p.csv\r\n"
           "InputCatiaModel         /data/model/part.stp\r\n"
           "OutputCatiaModel        /data/model/part-Verolin.stp\r\n"
           "MinimumLimit            -0.05\r\n"
           "MaximumLimit            0.05\r\n"
           "ProbeR                  1.5\r\n"
           "ResultFile              /data/out/result\r\n"
           "AxisTransX              1\r\n"
           "AxisTransY              2\r\n"
           "AxisTransZ              3\r\n"
           "AxisRotatX              10\r\n"
           "AxisRotatY              20\r\n"
           "AxisRotatZ              30\r\n"
           "DrawingNumber           A-200\r\n"
           "FontType                System\r\n"
           "FontSize                3.5\r\n"
           "Hikidasi                1\r\n");
  // Open reads verolinSet.dat while building the window.
  Form1& w = Open();
  // Expected text of each box after start-up; tThickness and tScale have no key in the file and
  // stay empty.
  struct Case {
    const char* box;
    QString text;
  } cases[] = {
      {"tKensa", "田中　一郎"},
      {"tPartsNo", "A-200"},
      {"tPointFile", "/data/meas/p.csv"},
      {"tModelName", "/data/model/part.stp"},
      {"tUpModelName", "/data/model/part-Verolin.stp"},
      {"tLimitMin", "-0.05"},
      {"tLimitMax", "0.05"},
      {"tProbe", "1.5"},
      {"tResultFile", "/data/out/result"},
      {"tZahyouTransX", "1"},
      {"tZahyouTransY", "2"},
      {"tZahyouTransZ", "3"},
      {"tZahyouAngX", "10"},
      {"tZahyouAngY", "20"},
      {"tZahyouAngZ", "30"},
      {"tThickness", ""},
      {"tScale", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    EXPECT_EQ(Box(c.box)->text(), c.text);
  }
  // The FontType, FontSize and Hikidasi keys fill the text attributes rather than a box.
  EXPECT_EQ(w.State().textAttributes.FontType, "System");
  EXPECT_DOUBLE_EQ(w.State().textAttributes.FontSize, 3.5);
  EXPECT_EQ(w.State().textAttributes.Hikidasi, 1);
  // The lists are not remembered and the rules still start with the details off.
  EXPECT_EQ(List("cSyubetu")->currentText(), "形状測定");
  EXPECT_FALSE(Box("tZahyouAngX")->isEnabled());

  // GatherRunSettings takes its values from the boxes and lists: tZahyouAng[2] holds the Z angle
  // box's 30, and cHoseiMode is the list's starting choice as kHoseiPass.
  const RunSettings s = w.GatherRunSettings();
  EXPECT_EQ(s.tKensa, "田中　一郎");
  EXPECT_EQ(s.tZahyouAng[2], "30");
  EXPECT_EQ(s.cHoseiMode, kHoseiPass);
}

// A FIFO in the parameter file's place is named once the window is up, and never opened (the
// window would wait for a writer at start-up); the entries start empty.
TEST_F(Form1Test, StartUpNamesAParameterFileThatIsNoRegularFile) {
  const std::string fifo = folder_ + "verolinSet.dat";
  // Created with owner-only permission where the parameter file would be.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> opened{false};
  // Lets a window that opened the FIFO go on, so that the test fails instead of hanging.
  std::thread writer([&] {
    // Polls every 200 ms, up to 100 times. A nonblocking write-only open of a FIFO succeeds only
    // while a reader has it open, so success means the window opened it.
    for (int i = 0; i < 100 && !opened; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        ::close(fd);
        ADD_FAILURE() << "the window opened the FIFO";
        return;
      }
    }
  });
  // Created before Open so the warning shown once the window is up is recorded.
  DialogRobot robot;
  Open();
  // Set once Open has returned, which ends the writer's polling.
  opened = true;
  writer.join();
  // The warning comes after the window is built, so the test waits up to 10 seconds for it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !robot.seen.empty(); }, 10000));
  EXPECT_EQ(robot.Messages(),
            QStringList{QString::fromStdString(
                "[Verolin] 実行パラメータファイルではなく名前付きパイプです: " + fifo)});
  ASSERT_EQ(robot.seen.size(), 1u);
  EXPECT_EQ(robot.seen[0].icon, QMessageBox::Warning);
  // Nothing was read, so the entries stay empty.
  EXPECT_EQ(Box("tKensa")->text(), "");
}

TEST_F(Form1Test, ChoosingTheModelFileFillsBothModelPathsAndRemembersTheFolder) {
  fs::create_directories(folder_ + "models.v2");
  fs::create_directories(folder_ + "last");
  // The remembered model folder, with trailing slash and \r\n as the window writes it.
  WriteAll(folder_ + "verolinModelFile.dat", folder_ + "last/\r\n");
  Open();
  DialogRobot robot;
  QString shownFolder;
  QStringList filters, shownFilters;
  QString cancelText;
  // Runs when the file dialog appears: it records what is shown, then chooses a file with no
  // extension in the dotted folder.
  robot.otherDialogs.push_back([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    shownFolder = dialog->directory().absolutePath();
    filters = dialog->nameFilters();
    // What the user reads: the filters as quoted and Qt's own texts in Japanese.
    if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo")) {
      for (int i = 0; i < types->count(); ++i) shownFilters << types->itemText(i);
    }
    cancelText = dialog->labelText(QFileDialog::Reject);
    dialog->selectFile(QString::fromStdString(folder_ + "models.v2/part"));
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own accept is protected
  });
  QTest::mouseClick(Find<QPushButton>("Image10"), Qt::LeftButton);

  ASSERT_EQ(robot.seen.size(), 1u);
  EXPECT_EQ(robot.seen[0].title, "モデルファイル選択");
  EXPECT_EQ(shownFolder, QString::fromStdString(folder_ + "last"));
  // nameFilters reports each filter with its patterns appended in parentheses, while the type list
  // shows the texts as quoted.
  EXPECT_EQ(filters,
            (QStringList{"モデル (*.step *.stp *.xbf) (*.step *.stp *.xbf)", "All File(*.*) (*)"}));
  EXPECT_EQ(shownFilters, (QStringList{"モデル (*.step *.stp *.xbf)", "All File(*.*)"}));
  EXPECT_EQ(cancelText, "キャンセル");
  EXPECT_EQ(Box("tModelName")->text().toStdString(), folder_ + "models.v2/part");
  // The dot of the folder name is no extension.
  EXPECT_EQ(Box("tUpModelName")->text().toStdString(), folder_ + "models.v2/part-Verolin");
  // The remembered folder becomes the chosen file's folder, with a trailing slash.
  EXPECT_EQ(ReadAll(folder_ + "verolinModelFile.dat"), folder_ + "models.v2/\r\n");
  // Choosing a model leaves the point folder file unwritten.
  EXPECT_FALSE(fs::exists(folder_ + "verolinPtFile.dat"));
}

TEST_F(Form1Test, ChoosingThePointFileAndCancelling) {
  fs::create_directories(folder_ + "meas");
  Open();
  Box("tUpModelName")->setText("kept");
  DialogRobot robot;
  // Handlers are used one per dialog in the order queued: accept, cancel, then accept a path in a
  // missing folder.
  robot.otherDialogs.push_back([&](QWidget* w) {
    auto* dialog = static_cast<QFileDialog*>(w);
    dialog->selectFile(QString::fromStdString(folder_ + "meas/p1.csv"));
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own accept is protected
  });
  robot.otherDialogs.push_back([&](QWidget* w) { static_cast<QFileDialog*>(w)->reject(); });
  robot.otherDialogs.push_back([&](QWidget* w) {
    auto* dialog = static_cast<QFileDialog*>(w);
    dialog->selectFile(QString::fromStdString(folder_ + "nofolder/p2.csv"));
    static_cast<QDialog*>(dialog)->accept();
  });

  QTest::mouseClick(Find<QPushButton>("Image9"), Qt::LeftButton);
  ASSERT_EQ(robot.seen.size(), 1u);
  EXPECT_EQ(robot.seen[0].title, "点群ファイル選択");
  EXPECT_EQ(Box("tPointFile")->text().toStdString(), folder_ + "meas/p1.csv");
  // Choosing the point file leaves the result model name alone.
  EXPECT_EQ(Box("tUpModelName")->text(), "kept");
  // The point folder is remembered in its own file.
  EXPECT_EQ(ReadAll(folder_ + "verolinPtFile.dat"), folder_ + "meas/\r\n");

  // Cancelled, then a typed path in a folder that does not exist: nothing changes.
  for (std::size_t n : {2u, 3u}) {
    SCOPED_TRACE(n);
    QTest::mouseClick(Find<QPushButton>("Image9"), Qt::LeftButton);
    // robot.seen grows by one per click, confirming each click opened a dialog.
    ASSERT_EQ(robot.seen.size(), n);
    EXPECT_EQ(Box("tPointFile")->text().toStdString(), folder_ + "meas/p1.csv");
    EXPECT_EQ(ReadAll(folder_ + "verolinPtFile.dat"), folder_ + "meas/\r\n");
  }
}

// A file dropped on the window is chosen as by the dialogs: the field it lands on decides, else
// the file's kind; the result model name follows and the folder is remembered.
TEST_F(Form1Test, DroppedFilesFillTheirFields) {
  fs::create_directories(folder_ + "in");
  Form1& w = Open();
  w.show();
  // The boxes refuse drops themselves, so the events reach the window, which picks the field from
  // the drop position.
  EXPECT_FALSE(Box("tPointFile")->acceptDrops());
  EXPECT_FALSE(Box("tModelName")->acceptDrops());
  const auto centre = [&](const char* name) {
    QWidget* field = Find<QWidget>(name);
    return field->mapTo(&w, field->rect().center());
  };
  // A point 200 pixels right of tProbe's centre, on no file field.
  const auto background = [&] { return centre("tProbe") + QPoint(200, 0); };
  struct Case {
    const char* name;
    std::string file;
    std::function<QPoint()> at;
    const char* pointFile;  // expected in tPointFile after the drop
    const char* modelFile;
    // Cases run in order and the boxes keep earlier results, so each row gives all three boxes as
    // they stand after its drop.
    const char* upModelFile;
  } cases[] = {
      {"point file on its field", "in/p.csv", [&] { return centre("tPointFile"); }, "in/p.csv", "",
       ""},
      {"model on the window", "in/part.STP", background, "in/p.csv", "in/part.STP",
       "in/part-Verolin.STP"},
      {"any file on the model field", "in/m.txt", [&] { return centre("tModelName"); }, "in/p.csv",
       "in/m.txt", "in/m-Verolin.txt"},
      {"other file on the window", "in/q.txt", background, "in/q.txt", "in/m.txt",
       "in/m-Verolin.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder_ + c.file))});
    const QPoint at = c.at();
    // The window must accept the enter event, since Qt delivers no drop to a widget that refused
    // the drag.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &drop);
    // An empty expectation means an empty box; the others are relative to the test folder.
    const auto path = [&](const char* p) { return *p ? folder_ + p : std::string(); };
    EXPECT_EQ(Box("tPointFile")->text().toStdString(), path(c.pointFile));
    EXPECT_EQ(Box("tModelName")->text().toStdString(), path(c.modelFile));
    EXPECT_EQ(Box("tUpModelName")->text().toStdString(), path(c.upModelFile));
  }
  // Both remembered folders now point at in/.
  EXPECT_EQ(ReadAll(folder_ + "verolinPtFile.dat"), folder_ + "in/\r\n");
  EXPECT_EQ(ReadAll(folder_ + "verolinModelFile.dat"), folder_ + "in/\r\n");

  // Two files, a web address, or a file in a folder that does not exist: no choice.
  const std::vector<QList<QUrl>> refused = {
      {QUrl::fromLocalFile("/tmp/a.csv"), QUrl::fromLocalFile("/tmp/b.csv")},
      {QUrl("https://example.com/p.csv")},
      {QUrl::fromLocalFile(QString::fromStdString(folder_ + "none/p.csv"))}};
  for (const QList<QUrl>& urls : refused) {
    QMimeData data;
    data.setUrls(urls);
    // Aimed at the point-file field; tPointFile must keep in/q.txt from the last case.
    QDropEvent drop(centre("tPointFile"), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &drop);
    EXPECT_EQ(Box("tPointFile")->text().toStdString(), folder_ + "in/q.txt");
  }
}

TEST_F(Form1Test, InvalidEntriesShowOnlyTheFirstMessageAndTouchNoFile) {
  Open();
  DialogRobot robot;
  // With every entry empty, the operator name is checked first and only its message shows.
  QTest::mouseClick(Find<QPushButton>("Command1"), Qt::LeftButton);
  ASSERT_EQ(robot.seen.size(), 1u);
  EXPECT_EQ(robot.Messages(), QStringList{"[Input Error] 検査者を入力して下さい。"});
  EXPECT_EQ(robot.seen[0].icon, QMessageBox::NoIcon);
  EXPECT_EQ(robot.seen[0].buttons, QStringList{"OK"});
  // No parameter file, log or other file is created when validation fails.
  EXPECT_TRUE(QDir(dir_.path()).isEmpty());
  EXPECT_FALSE(window_->State().runInProgress);
}

// A run from the start button through the pipeline with test hosts, on the run's own thread:
// the progress dialog carries the step texts, a second press during the run starts nothing,
// activating the main window asks the cancel question, and the end dialog and the workbook follow.
TEST_F(Form1Test, RunFromTheStartButtonCompletesAndOpensTheWorkbook) {
  FillValidEntries();
  std::vector<QString> labels;
  int workbookCreated = 0;
  // Records the progress dialog's label as the run reaches a step; read on the interface thread,
  // where the dialog lives.
  const auto label = [&] {
    OnInterfaceThread(
        [&] { labels.push_back(window_->Interface().ProgressDialog()->Label1->text()); });
  };
  // Counts calls and gives the workbook a path from the result-file entry: folder_ + "result"
  // becomes result.xlsx, which the end of the run then opens.
  steps_.createResultWorkbook = [&](RunContext& ctx) {
    ++workbookCreated;
    ctx.workbook.path = ctx.settings.tResultFile + ".xlsx";
    return WorkbookStart::Created;
  };
  steps_.attachCad = [](RunContext&) {};
  // Raises the progress value by 2 and shows it; the bar is checked only after matching has
  // overwritten it.
  steps_.openInspectionModel = [](RunContext& ctx) {
    ctx.progress += 2;
    ShowProgressValue(ctx);
    return StepResult::Continue;
  };
  // What the run reads on its thread cannot be changed or used from the window meanwhile.
  std::vector<bool> usableDuringRun;
  // Enabled state of the two menu entries and of the text dialog, which must be open before this
  // is called.
  const auto usable = [&] {
    std::vector<bool> u;
    for (const char* name : {"mnuOpenResults", "mnuText"})
      u.push_back(Find<QAction>(name)->isEnabled());
    u.push_back(Find<QDialog>("frm設定TEXT")->isEnabled());
    return u;
  };
  // Runs on the run's thread; the click and the window activation are sent to the interface thread
  // and handled there.
  steps_.gatherSurfaces = [&](RunContext&) {
    label();
    OnInterfaceThread([&] { usableDuringRun = usable(); });
    OnInterfaceThread([&] {
      // A press of the start button while the run is under way.
      QTest::mouseClick(Find<QPushButton>("Command1"), Qt::LeftButton);
      // A click on the main window: the question comes at the next cancel point.
      QApplication::setActiveWindow(window_.get());
      QCoreApplication::processEvents();
    });
    return StepResult::Continue;
  };
  // -1 until the matching step reads the bar.
  int bar = -1;
  steps_.matchSurfacePoints = [&](RunContext& ctx) {
    label();
    // ptCnt is 2 from points.csv, so the label ends at "( 2 /  2 )" and the bar is expected at 90.
    for (int j = 1; j <= ctx.points.ptCnt; ++j) {
      ctx.progress = MatchingProgressValue(j, ctx.points.ptCnt);
      ShowProgressText(ctx, MatchingProgressText(j, ctx.points.ptCnt));
      ShowProgressValue(ctx);
    }
    label();
    OnInterfaceThread([&] { bar = window_->Interface().ProgressDialog()->ProgressBar1->value(); });
    return StepResult::Continue;
  };
  steps_.writeSummary = [](RunContext&) {};
  steps_.saveResultModel = [](RunContext&) {};
  steps_.closeResultModel = [](RunContext&) {};
  steps_.saveResultWorkbook = [](RunContext&) {};
  steps_.showResultWorkbook = [](RunContext& ctx) { ctx.ui.ShowWorkbook(ctx.workbook.path); };
  Form1& w = Open();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  DialogRobot robot;
  // The one cancel question is declined, so the run goes on to its end.
  robot.answers = {QMessageBox::No};
  UrlRecorder opened;
  std::vector<RunOutcome> finished;
  // RunFinished is expected once, with the run's outcome.
  QObject::connect(&w, &Form1::RunFinished, [&](RunOutcome o) { finished.push_back(o); });

  // Opens the text dialog first, so usable() can find it and the run has to disable it.
  Find<QAction>("mnuText")->trigger();
  ASSERT_EQ(usable(), (std::vector<bool>{true, true, true}));
  QTest::mouseClick(Find<QPushButton>("Command1"), Qt::LeftButton);
  // The click returns while the run goes on on its own thread.
  EXPECT_TRUE(w.Running());
  ASSERT_TRUE(WaitForRunEnd(w));
  EXPECT_EQ(usableDuringRun, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(usable(), (std::vector<bool>{true, true, true}));

  EXPECT_EQ(workbookCreated, 1);
  EXPECT_EQ(labels, (std::vector<QString>{"[ Step 5 ]  サーフェス取得", "[ Step 7 ]  照合中",
                                          "[ Step 7 ]  照合中   ( 2 /  2 )"}));
  EXPECT_EQ(bar, 90);
  // The cancel question from the activation, then the end dialog; the second start press shows
  // nothing.
  ASSERT_EQ(robot.seen.size(), 2u);
  EXPECT_EQ(robot.seen[0].title, "Verolin");
  EXPECT_EQ(robot.seen[0].text, "キャンセルが押されました、処理を中断してもよろしいですか？");
  EXPECT_EQ(robot.seen[0].buttons, (QStringList{"はい(&Y)", "いいえ(&N)"}));
  EXPECT_EQ(robot.seen[1].className, "verolin::Form4");
  EXPECT_EQ(robot.seen[1].text, "照合は正常終了しました。");
  // The progress dialog is removed when the run ends.
  EXPECT_EQ(w.Interface().ProgressDialog(), nullptr);
  ASSERT_EQ(opened.urls.size(), 1);
  EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(QString::fromStdString(folder_ + "result.xlsx")));
  // The run saves the entries to verolinSet.dat as it starts.
  EXPECT_NE(ReadAll(folder_ + "verolinSet.dat").find("OperatorName            山田\r\n"),
            std::string::npos);
  EXPECT_FALSE(w.State().runInProgress);
  // The declined request is cleared.
  EXPECT_TRUE(w.State().cancelRequest.empty());
  EXPECT_EQ(finished, std::vector<RunOutcome>{RunOutcome::Completed});

  // The results window follows the run; with the test hosts it has neither model nor rows and
  // says so instead.
  auto* results = w.findChild<QWidget*>("ResultsWindow");
  ASSERT_NE(results, nullptr);
  EXPECT_TRUE(results->isVisible());
  EXPECT_TRUE(results->isWindow());
  EXPECT_TRUE(results->windowTitle().startsWith("照合結果ビュー"));
  // Closed so it does not outlive the test.
  results->close();
}

// The window's note settings stay the window's: the run writes every note with the settings it
// started with, also after the window changed its own on the interface thread (posted, not waited
// for, so that a run still reading the window's record would race with the change).
TEST_F(Form1Test, TheRunWritesItsNotesWithTheTextAttributesItStartedWith) {
  FillValidEntries();
  steps_.createResultWorkbook = [](RunContext&) { return WorkbookStart::Created; };
  // AttachCad and OpenInspectionModel run over the fake CAD host, so every note lands in its
  // annotations list.
  steps_.attachCad = [this](RunContext&) { AttachCad(*cad_); };
  steps_.openInspectionModel = [this](RunContext& ctx) {
    return OpenInspectionModel(ctx, *cad_, *cad_);
  };
  steps_.gatherSurfaces = [](RunContext&) { return StepResult::Continue; };
  std::atomic<bool> changed{false};
  int notes = 0;
  steps_.matchSurfacePoints = [&](RunContext& ctx) {
    // Places one point and annotates it, numbering the notes PT1, PT2 and so on.
    const auto note = [&] {
      const ElementHandle p =
          cad_->PlaceResultPoint(ctx.model.geomSet, Vec3{1.0 * notes, 0, 0}).point;
      AnnotateResultPoint(ctx, *cad_, p, "PT" + std::to_string(++notes), JudgeClass::pass);
    };
    note();
    // Posted with false: the run does not wait, so notes keep being written while the change
    // lands.
    calls_.Run(
        [&] {
          window_->State().textAttributes = {9.0, "Changed", 0};
          changed = true;
        },
        false);
    while (!changed && notes < 100000) note();
    note();
    return StepResult::Continue;
  };
  steps_.writeSummary = [](RunContext&) {};
  steps_.saveResultModel = [](RunContext&) {};
  steps_.closeResultModel = [](RunContext&) {};
  Form1& w = Open();
  List("cDispUpdate")->setCurrentText("更新する");
  // The record the run starts with; every note must carry these values.
  w.State().textAttributes = {2.5, "Arial", 1};
  DialogRobot robot;

  QTest::mouseClick(Find<QPushButton>("Command1"), Qt::LeftButton);
  ASSERT_TRUE(WaitForRunEnd(w));

  ASSERT_TRUE(changed);
  EXPECT_EQ(w.State().textAttributes.FontType, "Changed");
  // One annotation per note, some written before and at least one after the change.
  ASSERT_EQ(cad_->annotations().size(), static_cast<std::size_t>(notes));
  ASSERT_GE(notes, 2);
  for (const FakeAnnotation& a : cad_->annotations()) {
    SCOPED_TRACE(a.text);
    EXPECT_EQ(a.fontName, "Arial");
    EXPECT_EQ(a.fontSize, 2.5);
    EXPECT_EQ(a.leaderCount, 1);
  }
  if (auto* results = w.findChild<QWidget*>("ResultsWindow")) results->close();
}

// A long run does not hold up the window: a timer of the interface thread keeps firing while the
// result model of a 2,000-point run is saved, and Cancel during Step 7 is seen by the run.
TEST_F(Form1Test, WindowKeepsReactingDuringALongRun) {
  FillValidEntries();
  std::string points;
  // 2000 points, each line "i,0,0".
  for (int i = 0; i < 2000; ++i) points += std::to_string(i) + ",0,0\r\n";
  WriteAll(folder_ + "points.csv", points);
  // Confirming stops the loop at point 100 so the save never runs; declining lets it match all
  // 2000 points and save.
  struct Case {
    const char* name;
    QMessageBox::StandardButton answer;
    int lastPoint;  // the last point the loop handled
    bool saved;     // Step 8 reached
  } cases[] = {
      {"cancel confirmed", QMessageBox::Yes, 100, false},
      {"cancel declined", QMessageBox::No, 2000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<int> ticks{0};
    int ticksInSave = -1;
    int lastPoint = 0;
    // Cleared each case so no step of the previous case, which holds references to that case's
    // locals, stays in place.
    steps_ = RunSteps{};
    steps_.createResultWorkbook = [](RunContext&) { return WorkbookStart::Created; };
    steps_.attachCad = [](RunContext&) {};
    steps_.openInspectionModel = [](RunContext&) { return StepResult::Continue; };
    steps_.gatherSurfaces = [](RunContext&) { return StepResult::Continue; };
    steps_.matchSurfacePoints = [&](RunContext& ctx) {
      for (int j = 1; j <= ctx.points.ptCnt; ++j) {
        lastPoint = j;
        ctx.progress = MatchingProgressValue(j, ctx.points.ptCnt);
        ShowProgressText(ctx, MatchingProgressText(j, ctx.points.ptCnt));
        ShowProgressValue(ctx);
        // Busy on point 100 until the user's Cancel arrives, which only a live window delivers.
        for (int wait = 0; j == 100 && ctx.app.cancelRequest.empty() && wait < 10000; ++wait) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // CheckCancel is where the question is asked and answered; EndRun ends the run there.
        if (CheckCancel(ctx)) return StepResult::EndRun;
      }
      return StepResult::Continue;
    };
    steps_.writeSummary = [](RunContext&) {};
    steps_.saveResultModel = [&](RunContext&) {
      // A save that takes its time: the timer must go on firing meanwhile.
      const int before = ticks;
      for (int wait = 0; ticks < before + 5 && wait < 10000; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ticksInSave = ticks - before;
    };
    Form1& w = Open();
    w.show();
    DialogRobot robot;
    robot.answers = {c.answer};
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // Fires every 2 ms on the interface thread, so it counts only while that thread is free.
    ticker.start(2);
    QTimer user;
    // Plays the user: polls every millisecond and presses Cancel once the label shows point 100.
    QObject::connect(&user, &QTimer::timeout, [&] {
      Form3* progress = w.Interface().ProgressDialog();
      if (progress != nullptr && progress->Label1->text().contains("( 100 /")) {
        progress->Command1->click();
        user.stop();
      }
    });
    user.start(1);

    QTest::mouseClick(Find<QPushButton>("Command1"), Qt::LeftButton);
    ASSERT_TRUE(WaitForRunEnd(w));

    // In both cases the question shows exactly once.
    EXPECT_EQ(robot.Messages(),
              QStringList{"[Verolin] キャンセルが押されました、処理を中断してもよろしいですか？"});
    EXPECT_EQ(lastPoint, c.lastPoint);
    if (c.saved) {
      EXPECT_GE(ticksInSave, 5);
    } else {
      EXPECT_EQ(ticksInSave, -1);
    }
    // The log is ended in both cases.
    EXPECT_NE(ReadAll(folder_ + "verolin.log").find("END TIME:"), std::string::npos);
  }
}

// Each call the run's thread hands to the interface thread costs a millisecond here, as drawing
// the dialog may on a slow desktop.
class SlowInterface : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    // Calls posted across threads arrive as MetaCall events; returning false still delivers each
    // one after the delay.
    if (event->type() == QEvent::MetaCall) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
};

// A loop faster than the interface can draw still sees the user's Cancel within a few points:
// its progress updates never pile up in front of the click.
TEST_F(Form1Test, CancelReachesALoopFasterThanTheInterface) {
  FillValidEntries();
  std::string points;
  for (int i = 0; i < 2000; ++i) points += std::to_string(i) + ",0,0\r\n";
  WriteAll(folder_ + "points.csv", points);
  std::atomic<int> lastPoint{0};
  std::atomic<int> pointAtCancel{0};
  steps_.createResultWorkbook = [](RunContext&) { return WorkbookStart::Created; };
  steps_.attachCad = [](RunContext&) {};
  steps_.openInspectionModel = [](RunContext&) { return StepResult::Continue; };
  steps_.gatherSurfaces = [](RunContext&) { return StepResult::Continue; };
  steps_.matchSurfacePoints = [&](RunContext& ctx) {
    for (int j = 1; j <= ctx.points.ptCnt; ++j) {
      lastPoint = j;
      ctx.progress = MatchingProgressValue(j, ctx.points.ptCnt);
      ShowProgressText(ctx, MatchingProgressText(j, ctx.points.ptCnt));
      ShowProgressValue(ctx);
      // About 200 µs per point, so the loop runs several points for each millisecond the interface
      // spends on one call.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      if (CheckCancel(ctx)) return StepResult::EndRun;
    }
    return StepResult::Continue;
  };
  steps_.writeSummary = [](RunContext&) {};
  steps_.saveResultModel = [](RunContext&) {};
  Form1& w = Open();
  w.show();
  DialogRobot robot;
  robot.answers = {QMessageBox::Yes};
  SlowInterface slow;
  // Installed on the application, so it delays every MetaCall the interface thread handles.
  QCoreApplication::instance()->installEventFilter(&slow);
  // The user presses Cancel once the dialog shows point 100 or later.
  int shownAtCancel = 0;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    Form3* progress = w.Interface().ProgressDialog();
    if (progress == nullptr) return;
    // Captures the point number after "照合中", allowing for the padding spaces in front of it.
    const QRegularExpressionMatch m =
        QRegularExpression(R"(照合中   \( *(\d+) /)").match(progress->Label1->text());
    if (!m.hasMatch() || m.captured(1).toInt() < 100) return;
    shownAtCancel = m.captured(1).toInt();
    // The run's point at the moment of the click, to compare with what the dialog showed.
    pointAtCancel = lastPoint.load();
    progress->Command1->click();
    user.stop();
  });
  user.start(1);

  QTest::mouseClick(Find<QPushButton>("Command1"), Qt::LeftButton);
  const bool ended = WaitForRunEnd(w);
  // Removed before the ASSERT, so a failure there cannot leave the filter installed for later
  // tests.
  QCoreApplication::instance()->removeEventFilter(&slow);
  ASSERT_TRUE(ended);

  EXPECT_EQ(robot.Messages(),
            QStringList{"[Verolin] キャンセルが押されました、処理を中断してもよろしいですか？"});
  ASSERT_GE(shownAtCancel, 100);
  // The run stopped before its last point.
  EXPECT_LT(lastPoint, 2000);
  // The dialog keeps up with the run, and the run sees the click within a few points.
  EXPECT_LE(pointAtCancel - shownAtCancel, 50);
  EXPECT_LE(lastPoint - pointAtCancel, 50);
}

TEST_F(Form1Test, CancelConfirmedDuringARunStopsItWithoutTheEndDialog) {
  FillValidEntries();
  steps_.createResultWorkbook = [](RunContext&) { return WorkbookStart::Created; };
  // Clicks the progress dialog's Cancel from inside the first step; the question comes at the
  // cancel point after it.
  steps_.attachCad = [&](RunContext&) {
    OnInterfaceThread([&] {
      QTest::mouseClick(window_->Interface().ProgressDialog()->Command1, Qt::LeftButton);
    });
  };
  // Reaching this step means the run went on after the confirmed cancel.
  steps_.openInspectionModel = [](RunContext&) {
    ADD_FAILURE() << "the run went past the cancel point";
    return StepResult::EndRun;
  };
  Form1& w = Open();
  DialogRobot robot;
  robot.answers = {QMessageBox::Yes};
  UrlRecorder opened;

  QTest::mouseClick(Find<QPushButton>("Command1"), Qt::LeftButton);
  ASSERT_TRUE(WaitForRunEnd(w));

  EXPECT_EQ(robot.Messages(),
            QStringList{"[Verolin] キャンセルが押されました、処理を中断してもよろしいですか？"});
  // Only the question: no end dialog follows a cancelled run.
  EXPECT_EQ(robot.seen.size(), 1u);
  // No workbook is opened.
  EXPECT_TRUE(opened.urls.isEmpty());
  EXPECT_EQ(w.Interface().ProgressDialog(), nullptr);
  EXPECT_NE(ReadAll(folder_ + "verolin.log").find("END TIME:"), std::string::npos);
}

// Closing the window during a run asks the cancel question once, at the next cancel point; the
// window closes when the user stops the run and stays when the run goes on.
TEST_F(Form1Test, ClosingTheWindowDuringARunAsksToCancelOnce) {
  FillValidEntries();
  struct Case {
    const char* name;
    QMessageBox::StandardButton answer;
    bool visibleAfterRun;
  } cases[] = {
      {"stopped", QMessageBox::Yes, false},
      {"going on", QMessageBox::No, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool visibleAfterClose = false;
    steps_ = RunSteps{};
    steps_.createResultWorkbook = [](RunContext&) { return WorkbookStart::Created; };
    steps_.attachCad = [&](RunContext&) {
      OnInterfaceThread([&] {
        // Two close requests in a row; the window stays up, and only one question is asked at the
        // next cancel point.
        window_->close();
        window_->close();
        visibleAfterClose = window_->isVisible();
      });
    };
    steps_.openInspectionModel = [](RunContext&) { return StepResult::Continue; };
    steps_.gatherSurfaces = [](RunContext&) { return StepResult::Continue; };
    steps_.matchSurfacePoints = [](RunContext&) { return StepResult::Continue; };
    steps_.writeSummary = [](RunContext&) {};
    steps_.saveResultModel = [](RunContext&) {};
    Form1& w = Open();
    w.show();
    DialogRobot robot;
    robot.answers = {c.answer};
    QTest::mouseClick(Find<QPushButton>("Command1"), Qt::LeftButton);
    ASSERT_TRUE(WaitForRunEnd(w));
    EXPECT_TRUE(visibleAfterClose);
    QStringList expected{"[Verolin] キャンセルが押されました、処理を中断してもよろしいですか？"};
    EXPECT_EQ(robot.Messages(), expected);
    // The answer decides: stopping closes the window after the run, declining keeps it shown.
    EXPECT_EQ(w.isVisible(), c.visibleAfterRun);
  }
}

// SIGTERM and SIGHUP reach a run as a confirmed cancel: it stops at its next cancel point without
// a question and ends its log; the program's end is then asked for on the interface thread.
TEST_F(Form1Test, AnEndSignalStopsTheRunWithoutAQuestion) {
  FillValidEntries();
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    steps_ = RunSteps{};
    steps_.createResultWorkbook = [](RunContext&) { return WorkbookStart::Created; };
    // Raised on the run's thread during the first step.
    steps_.attachCad = [signal](RunContext&) { ::raise(signal); };
    steps_.openInspectionModel = [](RunContext&) {
      ADD_FAILURE() << "the run went past the cancel point";
      return StepResult::EndRun;
    };
    Form1& w = Open();
    int ended = 0;
    // Lives only for this iteration and shares the window's cancelRequest; ended counts calls of
    // the callback given to it, expected once.
    const EndSignals endSignals(w.State().cancelRequest, [&ended] { ++ended; });
    DialogRobot robot;
    QTest::mouseClick(Find<QPushButton>("Command1"), Qt::LeftButton);
    ASSERT_TRUE(WaitForRunEnd(w));
    // The end request may come after Running() turns false, so the test waits up to 5 seconds
    // more.
    for (int wait = 0; ended == 0 && wait < 5000; ++wait) QTest::qWait(1);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(robot.Messages().isEmpty()) << robot.Messages().join("\n").toStdString();
    const std::string log = ReadAll(folder_ + "verolin.log");
    // The log must hold the interruption line directly before END TIME.
    EXPECT_NE(log.find("\r\n終了要求を受けたため処理を中断しました。\r\nEND TIME:"),
              std::string::npos)
        << log;
  }
}

// The window going away while a run winds down: the run stops at its next cancel point without
// anyone to answer, and its end line is written.
TEST_F(Form1Test, WindowDestroyedDuringARunStopsIt) {
  FillValidEntries();
  std::atomic<bool> inStep{false};
  steps_.createResultWorkbook = [](RunContext&) { return WorkbookStart::Created; };
  steps_.attachCad = [&](RunContext&) {
    // Tells the main thread the run is inside its first step, then holds it there for 50 ms.
    inStep = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  };
  steps_.openInspectionModel = [](RunContext&) {
    ADD_FAILURE() << "the run went past the cancel point";
    return StepResult::EndRun;
  };
  Open();
  QTest::mouseClick(Find<QPushButton>("Command1"), Qt::LeftButton);
  // Waits until the run is inside the step, so the window is destroyed while the run is live.
  for (int wait = 0; !inStep && wait < 10000; ++wait) QTest::qWait(1);
  // When reset returns, the log must already hold the end line.
  window_.reset();
  EXPECT_NE(ReadAll(folder_ + "verolin.log").find("END TIME:"), std::string::npos);
}

}  // namespace
}  // namespace verolin
