#pragma once
// The main window: every entry of an inspection run, the file choices, the enabling rules and
// the start button. It owns the engines, which outlive the runs, and the program's AppState.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engines.h"
#include "run/app_state.h"
#include "run/run_inspection.h"
#include "run/run_settings.h"
#include "run/run_steps.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QThread;

namespace verolin {

class ForwardedUserInterface;
class QtUserInterface;
class TextSettingsDialog;

class Form1 : public QMainWindow {
  Q_OBJECT

 public:
  // Restores the last entries from the parameter file below paths.appFolder. engines must hold
  // both hosts before a run is started.
  Form1(const AppPaths& paths, Engines engines, RunSteps steps, QWidget* parent = nullptr);
  ~Form1() override;

  // The run settings as the controls hold them now.
  RunSettings GatherRunSettings() const;

  AppState& State() { return app_; }
  QtUserInterface& Interface() { return *ui_; }
  const Engines& RunEngines() const { return engines_; }

  // True from the start of a run until its thread has ended.
  bool Running() const { return runThread_ != nullptr; }

 signals:
  // A run started from this window has ended, whatever its outcome.
  void RunFinished(verolin::RunOutcome outcome);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // A point file or a model dropped on the window (or on its field) is chosen as by the dialogs.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  // Keeps a settings-menu switch in its file; says so when the file cannot be written.
  void SaveSettingFlag(const std::string& file, bool on);
  void RestoreLastEntries();
  void ApplyBestfitRule();
  void ApplyZahyouRule();
  std::optional<std::string> ChooseFile(const QString& title, const std::string& folderFile,
                                        const QString& filter);
  void ChoosePointFile();
  void ChooseModelFile();
  // A chosen file: its field, then its folder remembered.
  void SetPointFile(const std::string& path);
  void SetModelFile(const std::string& path);
  void StartRun();
  void EndRunThread();
  void ShowTextSettings();
  void OpenResults();
  // The run reads the text attributes and the model engine on its own thread: while it runs,
  // neither may be changed or used from the window.
  void EnableOutsideRun(bool enabled);

  AppState app_;
  Engines engines_;
  RunSteps steps_;
  std::unique_ptr<QtUserInterface> ui_;
  // The run goes on its own thread so that the window keeps painting and reacting; it reaches
  // the user through runUi_.
  std::unique_ptr<ForwardedUserInterface> runUi_;
  // Waits for the run's thread to end; afterwards everything it wrote may be read.
  void JoinRunThread();
  QThread* runThread_ = nullptr;
  RunOutcome runOutcome_ = RunOutcome::Stopped;  // written by the run's thread before it ends
  // Set last by the run's thread. QThread's end signal and wait() synchronise through locks a
  // thread checker cannot see in Qt; reading this after them makes the run's writes visible to it.
  std::atomic<bool> runEnded_{false};
  bool closeAfterRun_ = false;         // the window was closed during the run
  RunSettings runSettings_;            // of the last run, for its results window
  QAction* normalsOutward_ = nullptr;  // 設定 → 面の法線方向を材料の外側とする
  QAction* allFacesReference_ = nullptr;  // 設定 → 基準サーフェス: セット内の全ての面
  QAction* openResults_ = nullptr;        // ﾌｧｲﾙ → 照合結果を開く
  QAction* textSettings_ = nullptr;  // 設定 → テキスト
  QPointer<TextSettingsDialog> textDialog_;

  QComboBox* cSyubetu = nullptr;
  QLineEdit* tKensa = nullptr;
  QLineEdit* tPartsNo = nullptr;
  QPushButton* Image9 = nullptr;
  QLineEdit* tPointFile = nullptr;
  QPushButton* Image10 = nullptr;
  QLineEdit* tModelName = nullptr;
  QLineEdit* tUpModelName = nullptr;
  QLineEdit* tLimitMin = nullptr;
  QLineEdit* tLimitMax = nullptr;
  QLineEdit* tProbe = nullptr;
  QLineEdit* tResultFile = nullptr;
  QComboBox* cKitaiti = nullptr;
  QComboBox* cGosahojyo = nullptr;
  QLineEdit* tThickness = nullptr;
  QLineEdit* tScale = nullptr;
  QComboBox* cDispUpdate = nullptr;
  QComboBox* cZahyou = nullptr;
  std::array<QLineEdit*, 3> tZahyouTrans{};
  std::array<QLineEdit*, 3> tZahyouAng{};
  QComboBox* cBestfit = nullptr;
  QComboBox* cTransX = nullptr;
  QComboBox* cTransY = nullptr;
  QComboBox* cTransZ = nullptr;
  QComboBox* cRotateX = nullptr;
  QComboBox* cRotateY = nullptr;
  QComboBox* cRotateZ = nullptr;
  QComboBox* cHoseiMode = nullptr;
  QPushButton* Command1 = nullptr;

  std::vector<QWidget*> zahyouControls_;   // enabled only with the coordinate-system change
  std::vector<QWidget*> bestfitControls_;  // enabled only with the automatic correction
};

}  // namespace verolin
