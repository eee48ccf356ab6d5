#pragma once
// The result scene as a picture for reports, without any window on screen: an OCCT view on a
// hidden X window, iso view with everything fitted.

#include <QImage>
#include <string>

#include "view/result_scene.h"

namespace verolin {

// Draws the scene into `image`. Returns an empty text on success, else why not (Japanese).
std::string RenderSceneImage(const ResultScene& scene, QImage& image, int width = 1280,
                             int height = 960);

// Writes a PNG picture of the scene. Returns an empty text on success, else why not (Japanese).
std::string RenderScenePicture(const ResultScene& scene, const std::string& pngPath,
                               int width = 1280, int height = 960);

}  // namespace verolin
