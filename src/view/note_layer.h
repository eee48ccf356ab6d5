#pragma once
// The notes of the result scene, drawn by the view itself: every text is rendered once into one
// texture, and each frame draws them all as one array of screen-aligned quads at their anchors.
// (OCCT draws each text on its own; with 2,000 notes that costs most of a frame in software
// OpenGL, when turning the view as much as when opening it.)

#include <Graphic3d_Camera.hxx>

#include <QOpenGLExtraFunctions>
#include <QString>
#include <vector>

#include "view/result_scene.h"

namespace verolin {

class NoteLayer {
 public:
  NoteLayer() = default;
  NoteLayer(const NoteLayer&) = delete;
  NoteLayer& operator=(const NoteLayer&) = delete;

  // Renders the notes into their texture; the widget's context must be current. False (and
  // nothing held) when this context cannot draw them so: then OCCT draws them.
  bool Init(const std::vector<SceneNote>& notes, qreal pixelRatio);
  // Draws over the frame buffer `fbo` of width x height pixels, as the camera sees the anchors.
  // Leaves the OpenGL state as it found it (OCCT keeps its own record of it).
  void Draw(const Graphic3d_Camera& camera, int width, int height, unsigned fbo);
  // Per note (in the order Init had them), whether it is drawn; notes beyond the list are.
  void SetShown(const std::vector<bool>& shown) { shown_ = shown; }
  // Frees the OpenGL objects; the context must be current.
  void Release();
  bool Ready() const { return program_ != 0; }

 private:
  struct Label {
    gp_Pnt at;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // in the texture
    float width = 0, height = 0;           // in pixels
  };

  QOpenGLExtraFunctions gl_;
  std::vector<Label> labels_;
  std::vector<float> vertices_;
  std::vector<bool> shown_;
  unsigned program_ = 0;
  unsigned vao_ = 0;
  unsigned buffer_ = 0;
  unsigned texture_ = 0;
};

}  // namespace verolin
