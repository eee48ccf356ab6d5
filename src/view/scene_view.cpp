#include <OpenGl_Context.hxx>
// OpenGl_Context first: it brings the GL declarations that Qt's headers must not redefine.

#include "view/scene_view.h"

#include <Aspect_DisplayConnection.hxx>
#include <Aspect_NeutralWindow.hxx>
#include <OpenGl_FrameBuffer.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Standard_Failure.hxx>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>

#include "view/scene_bounds.h"
#include "view/scene_presentation.h"

namespace verolin {
namespace {

const Quantity_Color kBackground(0.13, 0.15, 0.19, Quantity_TOC_sRGB);
constexpr int kPickRadius = 10;  // pixels
constexpr int kClickSlack = 3;   // pixels a click may move and still be a click
constexpr int kWheelSettleMs = 250;

Aspect_VKeyMouse ButtonsOf(Qt::MouseButtons buttons) {
  Aspect_VKeyMouse keys = Aspect_VKeyMouse_NONE;
  if (buttons & Qt::LeftButton) keys |= Aspect_VKeyMouse_LeftButton;
  if (buttons & Qt::MiddleButton) keys |= Aspect_VKeyMouse_MiddleButton;
  if (buttons & Qt::RightButton) keys |= Aspect_VKeyMouse_RightButton;
  return keys;
}

Aspect_VKeyFlags FlagsOf(Qt::KeyboardModifiers modifiers) {
  Aspect_VKeyFlags flags = Aspect_VKeyFlags_NONE;
  if (modifiers & Qt::ShiftModifier) flags |= Aspect_VKeyFlags_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= Aspect_VKeyFlags_CTRL;
  if (modifiers & Qt::AltModifier) flags |= Aspect_VKeyFlags_ALT;
  return flags;
}

}  // namespace

SceneView::SceneView(const ResultScene& scene, QWidget* parent)
    : QOpenGLWidget(parent), scene_(scene) {
  setObjectName("sceneView");
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setUpdateBehavior(QOpenGLWidget::NoPartialUpdate);
  QSurfaceFormat format;
  format.setDepthBufferSize(24);
  format.setStencilBufferSize(8);
  format.setVersion(4, 5);
  format.setProfile(QSurfaceFormat::CoreProfile);
  // A plain 8-bit frame buffer that Qt shows as it is. (With an sRGB texture Qt's composition
  // decodes it to linear values and every colour comes out darker.)
  setFormat(format);
  settle_.setSingleShot(true);
  settle_.setInterval(kWheelSettleMs);
  connect(&settle_, &QTimer::timeout, this, &SceneView::Settle);
}

SceneView::~SceneView() {
  if (viewer_.IsNull()) return;
  // The X connection must outlive the view until Qt makes its own context current again.
  Handle(Aspect_DisplayConnection) display = viewer_->Driver()->GetDisplayConnection();
  makeCurrent();
  notes_.Release();
  context_->RemoveAll(false);
  context_.Nullify();
  view_->Remove();
  view_.Nullify();
  viewer_.Nullify();
  doneCurrent();
  display.Nullify();
}

void SceneView::Fail(const QString& why) {
  failed_ = true;
  emit Failed(why);
}

void SceneView::initializeGL() {
  if (failed_) return;
  if (context() == nullptr || !context()->isValid()) {
    Fail("OpenGL のコンテキストを作れません。");
    return;
  }
  try {
    Handle(Aspect_DisplayConnection) display = new Aspect_DisplayConnection();
    Handle(OpenGl_GraphicDriver) driver = new OpenGl_GraphicDriver(display, false);
    // Qt swaps the buffers and owns the frame buffer; OCCT draws into it.
    driver->ChangeOptions().buffersNoSwap = true;
    driver->ChangeOptions().buffersOpaqueAlpha = true;
    driver->ChangeOptions().useSystemBuffer = false;
    // Colours go out as sRGB values, into the widget's plain 8-bit frame buffer.
    driver->ChangeOptions().sRGBDisable = true;

    Handle(OpenGl_Context) gl = new OpenGl_Context();
    if (!gl->Init(true)) {
      Fail("OpenGL のコンテキストを 3D 表示に使えません。");
      return;
    }
    viewer_ = new V3d_Viewer(driver);
    viewer_->SetDefaultBackgroundColor(kBackground);
    viewer_->SetDefaultLights();
    viewer_->SetLightOn();
    context_ = new AIS_InteractiveContext(viewer_);
    view_ = viewer_->CreateView();
    view_->SetImmediateUpdate(false);
    // Straight into Qt's frame buffer: drawn "to front", OCCT renders every frame off screen and
    // copies it over, which in software OpenGL costs a third of the frame. Nothing is drawn in
    // the immediate layer here.
    view_->View()->SetImmediateModeDrawToFront(false);
    view_->SetBackgroundColor(kBackground);

    Handle(Aspect_NeutralWindow) window = new Aspect_NeutralWindow();
    // The top-level's native window: winId() would give the widget a native window of its own,
    // which Qt then leaves out of its OpenGL composition.
    window->SetNativeHandle(static_cast<Aspect_Drawable>(effectiveWinId()));
    const qreal ratio = devicePixelRatioF();
    window->SetSize(static_cast<int>(width() * ratio), static_cast<int>(height() * ratio));
    view_->SetWindow(window, gl->RenderingContext());
    makeCurrent();  // back to the widget's frame buffer

    // The notes are drawn by the view itself when the context allows it, else by OCCT.
    ownNotes_ = notes_.Init(scene_.notes, devicePixelRatioF());
    notes_.SetShown(notesShown_);
    DisplayShapes(context_, scene_);
    DisplayMarks();
    view_->SetProj(V3d_XposYnegZpos);
    ready_ = true;
  } catch (const Standard_Failure& e) {
    Fail(QString("3D 表示を始められません: %1").arg(e.GetMessageString()));
  }
}

void SceneView::paintGL() {
  if (!ready_) return;
  Handle(OpenGl_GraphicDriver) driver = Handle(OpenGl_GraphicDriver)::DownCast(viewer_->Driver());
  const Handle(OpenGl_Context)& gl = driver->GetSharedContext();
  Handle(OpenGl_FrameBuffer) fbo = gl->DefaultFrameBuffer();
  if (fbo.IsNull()) {
    fbo = new OpenGl_FrameBuffer();
    gl->SetDefaultFrameBuffer(fbo);
  }
  // The widget's frame buffer changes with its size: wrap the current one every time.
  if (!fbo->InitWrapper(gl)) {
    ready_ = false;
    Fail("OpenGL のフレームバッファを 3D 表示に使えません。");
    return;
  }
  Handle(Aspect_NeutralWindow) window = Handle(Aspect_NeutralWindow)::DownCast(view_->Window());
  int w = 0, h = 0;
  window->Size(w, h);
  if (w != fbo->GetVPSizeX() || h != fbo->GetVPSizeY()) {
    window->SetSize(fbo->GetVPSizeX(), fbo->GetVPSizeY());
    view_->MustBeResized();
    view_->Invalidate();
  }
  if (fitPending_) {
    FitView();
    fitPending_ = false;
  }
  view_->InvalidateImmediate();
  FlushViewEvents(context_, view_, true);
  // Filling two thousand labels costs as much as the rest of a frame in software OpenGL.
  if (!moving_)
    notes_.Draw(*view_->Camera(), fbo->GetVPSizeX(), fbo->GetVPSizeY(), defaultFramebufferObject());
}

void SceneView::DisplayMarks() {
  if (!marks_.IsNull()) context_->Remove(marks_, false);
  if (ownNotes_) {
    marks_ = MakeMarks(scene_, false);
  } else {
    // OCCT draws the notes: only those shown go into the marks.
    ResultScene shown = scene_;
    shown.notes.clear();
    for (std::size_t i = 0; i < scene_.notes.size(); ++i) {
      if (i >= notesShown_.size() || notesShown_[i]) shown.notes.push_back(scene_.notes[i]);
    }
    marks_ = MakeMarks(shown, true);
  }
  context_->Display(marks_, 0, -1, false);
}

void SceneView::ShowMarks(const ResultScene& scene) {
  scene_.points = scene.points;
  scene_.lines = scene.lines;
  if (!ready_) return;
  DisplayMarks();
  view_->Invalidate();
  update();
}

void SceneView::SetNotesShown(const std::vector<bool>& shown) {
  if (shown == notesShown_) return;
  notesShown_ = shown;
  notes_.SetShown(notesShown_);
  if (!ready_) return;
  if (!ownNotes_) {
    DisplayMarks();
    view_->Invalidate();
  }
  update();
}

void SceneView::Highlight(int index) {
  highlighted_ = index >= 0 && index < static_cast<int>(scene_.points.size()) ? index : -1;
  if (!ready_) return;
  if (!highlight_.IsNull()) context_->Remove(highlight_, false);
  highlight_.Nullify();
  if (highlighted_ >= 0) {
    const gp_Pnt at = scene_.points[static_cast<std::size_t>(highlighted_)].at;
    highlight_ = MakeHighlight(at);
    // Over everything, also over the see-through surfaces in front of the point.
    highlight_->SetZLayer(Graphic3d_ZLayerId_Topmost);
    context_->Display(highlight_, 0, -1, false);
    view_->Camera()->SetCenter(at);
    // Zoomed in on the point, never out.
    const double height = PointZoomHeight(SceneFitBox(scene_));
    if (view_->Camera()->Scale() > height) view_->Camera()->SetScale(height);
    view_->Invalidate();
  }
  update();
}

void SceneView::FitView() {
  const Bnd_Box box = SceneFitBox(scene_);
  if (box.IsVoid()) {
    view_->FitAll(0.05, false);
  } else {
    view_->FitAll(box, 0.05, false);
  }
}

double SceneView::VisibleHeight() const {
  return ready_ ? view_->Camera()->Scale() : 0.0;
}

void SceneView::FitAll() {
  if (!ready_) return;
  FitView();
  view_->Invalidate();
  update();
}

void SceneView::SetStandardView(V3d_TypeOfOrientation orientation) {
  if (!ready_) return;
  view_->SetProj(orientation);
  FitView();
  view_->Invalidate();
  update();
}

bool SceneView::ScreenPosition(int index, QPoint& at) const {
  if (!ready_ || index < 0 || index >= static_cast<int>(scene_.points.size())) return false;
  const gp_Pnt& p = scene_.points[static_cast<std::size_t>(index)].at;
  int x = 0, y = 0;
  view_->Convert(p.X(), p.Y(), p.Z(), x, y);
  const qreal ratio = devicePixelRatioF();
  at = QPoint(static_cast<int>(x / ratio), static_cast<int>(y / ratio));
  return true;
}

Graphic3d_Vec2i SceneView::PixelOf(const QPointF& at) const {
  const qreal r = devicePixelRatioF();
  return Graphic3d_Vec2i(static_cast<int>(at.x() * r), static_cast<int>(at.y() * r));
}

int SceneView::NearestPoint(const QPoint& at) const {
  int best = -1;
  int bestDistance = kPickRadius * kPickRadius + 1;
  for (int i = 0; i < static_cast<int>(scene_.points.size()); ++i) {
    QPoint p;
    if (!ScreenPosition(i, p)) continue;
    const QPoint d = p - at;
    const int distance = d.x() * d.x() + d.y() * d.y();
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

void SceneView::Settle() {
  if (!moving_) return;
  moving_ = false;
  settle_.stop();
  update();
}

void SceneView::mousePressEvent(QMouseEvent* event) {
  QOpenGLWidget::mousePressEvent(event);
  pressedAt_ = event->position().toPoint();
  if (!ready_) return;
  const Graphic3d_Vec2i at = PixelOf(event->position());
  if (UpdateMouseButtons(at, ButtonsOf(event->buttons()), FlagsOf(event->modifiers()), false)) {
    update();
  }
}

void SceneView::mouseReleaseEvent(QMouseEvent* event) {
  QOpenGLWidget::mouseReleaseEvent(event);
  if (!ready_) return;
  const Graphic3d_Vec2i at = PixelOf(event->position());
  if (UpdateMouseButtons(at, ButtonsOf(event->buttons()), FlagsOf(event->modifiers()), false)) {
    update();
  }
  if (event->buttons() == Qt::NoButton) Settle();
  const QPoint moved = event->position().toPoint() - pressedAt_;
  if (event->button() == Qt::LeftButton && moved.manhattanLength() <= kClickSlack) {
    const int picked = NearestPoint(event->position().toPoint());
    if (picked >= 0) emit PointPicked(picked);
  }
}

void SceneView::mouseMoveEvent(QMouseEvent* event) {
  QOpenGLWidget::mouseMoveEvent(event);
  if (!ready_) return;
  // A release can go missing (a dialog taking the mouse mid-drag): a hover ends the drag too.
  if (event->buttons() == Qt::NoButton) {
    Settle();
    const int near = NearestPoint(event->position().toPoint());
    if (near != hovered_) {
      hovered_ = near;
      emit PointHovered(near, event->position().toPoint());
    }
  }
  const Graphic3d_Vec2i at = PixelOf(event->position());
  if (UpdateMousePosition(at, ButtonsOf(event->buttons()), FlagsOf(event->modifiers()), false)) {
    if (event->buttons() != Qt::NoButton) moving_ = true;
    update();
  }
}

void SceneView::wheelEvent(QWheelEvent* event) {
  QOpenGLWidget::wheelEvent(event);
  if (!ready_) return;
  const Graphic3d_Vec2i at = PixelOf(event->position());
  if (UpdateZoom(Aspect_ScrollDelta(at, event->angleDelta().y() / 8.0))) {
    moving_ = true;
    settle_.start();
    update();
  }
}

void SceneView::leaveEvent(QEvent* event) {
  QOpenGLWidget::leaveEvent(event);
  if (hovered_ < 0) return;
  hovered_ = -1;
  emit PointHovered(-1, QPoint());
}

void SceneView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F:
      FitAll();
      return;
    case Qt::Key_1:
      SetStandardView(V3d_Yneg);
      return;
    case Qt::Key_2:
      SetStandardView(V3d_Zpos);
      return;
    case Qt::Key_3:
      SetStandardView(V3d_Xpos);
      return;
    case Qt::Key_0:
      SetStandardView(V3d_XposYnegZpos);
      return;
    default:
      QOpenGLWidget::keyPressEvent(event);
  }
}

}  // namespace verolin
