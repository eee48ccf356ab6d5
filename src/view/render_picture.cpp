/*
 * Renders a result scene off screen through OCCT on a virtual X window and returns a QImage, or
 * saves it as a PNG, reporting failure as Japanese text instead of throwing. RenderScenePicture
 * only adds saving to RenderSceneImage, so an empty string from either means success.
 */
#include "view/render_picture.h"

#include <AIS_InteractiveContext.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <Image_PixMap.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Standard_Failure.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>
#include <Xw_Window.hxx>

#include <QImage>
#include <cstdlib>

#include "view/scene_presentation.h"

namespace verolin {

std::string RenderScenePicture(const ResultScene& scene, const std::string& pngPath, int width,
                               int height) {
  QImage image;
  const std::string problem = RenderSceneImage(scene, image, width, height);
  if (!problem.empty()) return problem;
  if (!image.save(QString::fromStdString(pngPath), "PNG"))
    return "画像を保存できません: " + pngPath;
  return {};
}

std::string RenderSceneImage(const ResultScene& scene, QImage& out, int width, int height) {
  // A missing or empty DISPLAY is reported before any OCCT object is made, with advice to run
  // under xvfb-run.
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    return "画像を作るには X ディスプレイと OpenGL が必要です (DISPLAY が設定されていません)。"
           "画面のない環境では xvfb-run で実行して下さい。";
  }
  try {
    Handle(Aspect_DisplayConnection) connection = new Aspect_DisplayConnection();
    Handle(OpenGl_GraphicDriver) driver = new OpenGl_GraphicDriver(connection, true);
    // The same colours as the window's view: sRGB values written as they are.
    driver->ChangeOptions().sRGBDisable = true;
    Handle(V3d_Viewer) viewer = new V3d_Viewer(driver);
    viewer->SetDefaultLights();
    viewer->SetLightOn();
    Handle(AIS_InteractiveContext) context = new AIS_InteractiveContext(viewer);
    Handle(V3d_View) view = viewer->CreateView();
    Handle(Xw_Window) window = new Xw_Window(connection, "Verolin", 0, 0, width, height);
    // A virtual window is not mapped on screen, so the picture is drawn without showing anything.
    window->SetVirtual(true);
    view->SetWindow(window);
    view->SetBackgroundColor(Quantity_Color(0.13, 0.15, 0.19, Quantity_TOC_sRGB));
    DisplayScene(context, scene);
    view->SetProj(V3d_XposYnegZpos);
    view->FitAll(0.05, false);

    Image_PixMap pixels;
    // The view is rendered at the requested size into three bytes per pixel, which matches
    // Format_RGB888 below.
    if (!view->ToPixMap(pixels, width, height, Graphic3d_BT_RGB)) {
      return "OpenGL で 3D 表示を描けません。";
    }
    // This QImage only wraps the pixmap's buffer, with its row stride so padded rows read
    // correctly; it must be copied before pixels goes out of scope.
    const QImage image(pixels.Data(), static_cast<int>(pixels.Width()),
                       static_cast<int>(pixels.Height()),
                       static_cast<qsizetype>(pixels.SizeRowBytes()), QImage::Format_RGB888);
    // The pixmap may be stored bottom-up; mirrored() flips it vertically and, like copy(), returns
    // an image that owns its own data.
    out = pixels.IsTopDown() ? image.copy() : image.mirrored();
    context->RemoveAll(false);
    view->Remove();
    return {};
  } catch (const Standard_Failure& e) {
    // A Standard_Failure from any OCCT step above ends here, and its message is appended to the
    // reason.
    return std::string("OpenGL を使えないため画像を作れません: ") + e.GetMessageString();
  }
}

}  // namespace verolin
