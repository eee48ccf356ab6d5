#pragma once
// The 3-D view of a result scene: an OCCT viewer drawing into the frame buffer of a
// QOpenGLWidget. Left button rotates, middle button (or Shift+left) pans, the wheel zooms;
// F fits all, 1 front, 2 top, 3 side, 0 iso. While the view is being turned, moved or zoomed the
// notes are left out of the frames; the still view shows them all again.

#include <AIS_InteractiveContext.hxx>
#include <AIS_ViewController.hxx>
#include <V3d_TypeOfOrientation.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>

#include <QImage>
#include <QOpenGLWidget>
#include <QString>
#include <QTimer>

#include "view/note_layer.h"
#include "view/result_scene.h"

namespace verolin {

class SceneView : public QOpenGLWidget, public AIS_ViewController {
  Q_OBJECT

 public:
  explicit SceneView(const ResultScene& scene, QWidget* parent = nullptr);
  ~SceneView() override;

  // Highlights and centres scene.points[index]; -1 takes the highlight away.
  void Highlight(int index);
  int Highlighted() const { return highlighted_; }
  // Fits the part and the points (not the magnified deviation lines).
  void FitAll();
  // The height of the world the view shows, model units (0 before the view is ready).
  double VisibleHeight() const;
  void SetStandardView(V3d_TypeOfOrientation orientation);
  // Where scene.points[index] is drawn, in widget pixels (false when not drawn).
  bool ScreenPosition(int index, QPoint& at) const;
  // Whether the view is being turned, moved or zoomed right now (frames without notes).
  bool Moving() const { return moving_; }
  // Draws the marks of `scene` instead: the same points at the same places, in other colours
  // (the colour map, or the judgement colours again).
  void ShowMarks(const ResultScene& scene);
  // Per note of the scene, whether it is drawn.
  void SetNotesShown(const std::vector<bool>& shown);
  const std::vector<bool>& NotesShown() const { return notesShown_; }

 signals:
  void PointPicked(int index);
  // The mouse rests over scene.points[index] (-1: over none) at `at`, widget pixels.
  void PointHovered(int index, const QPoint& at);
  // No OpenGL context could be had or wrapped; the text says why.
  void Failed(const QString& why);

 protected:
  void initializeGL() override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void Fail(const QString& why);
  int NearestPoint(const QPoint& at) const;
  // A mouse position in the view's frame-buffer pixels.
  Graphic3d_Vec2i PixelOf(const QPointF& at) const;
  void Settle();
  void FitView();
  void DisplayMarks();

  ResultScene scene_;
  Handle(V3d_Viewer) viewer_;
  Handle(V3d_View) view_;
  Handle(AIS_InteractiveContext) context_;
  Handle(AIS_InteractiveObject) highlight_;
  Handle(AIS_InteractiveObject) marks_;
  NoteLayer notes_;
  bool ownNotes_ = false;
  std::vector<bool> notesShown_;
  int highlighted_ = -1;
  int hovered_ = -1;
  bool ready_ = false;
  bool failed_ = false;
  bool fitPending_ = true;
  bool moving_ = false;
  // A zoom by the wheel has no release: the view settles after a short pause instead.
  QTimer settle_;
  QPoint pressedAt_;
};

}  // namespace verolin
