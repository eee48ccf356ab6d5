/*
 * Draws the scene notes as text over the OpenGL view with its own small shader pipeline. Init
 * needs a current desktop OpenGL 3.3 or later context. It packs every label into one texture atlas
 * painted with QPainter, records each label's anchor, texture coordinates and pixel size, and
 * creates the program, texture, vertex array and buffer. Draw projects each shown anchor with the
 * camera and emits one textured quad per label in device coordinates, all in a single draw call.
 * Release frees the GL objects. SavedState wraps the GL work of Init and Draw, so the host
 * renderer finds its state as it left it.
 */
#include "view/note_layer.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QOpenGLContext>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace verolin {
namespace {

constexpr int kTextPixels = 14;  // as OCCT's default text height
// The atlas width is fixed and labels wrap to new rows, so the atlas grows in height with the
// number of notes.
constexpr int kAtlasWidth = 2048;
constexpr int kGap = 2;      // pixels between labels in the texture
constexpr float kShift = 3;  // the label stands this far above and right of its anchor
const SceneColour kDefaultText{230, 230, 230};

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texel;
out vec2 uv;
void main() {
  uv = texel;
  gl_Position = vec4(position, 0.0, 1.0);
})";

const char* const kFragmentShader = R"(#version 330 core
in vec2 uv;
uniform sampler2D atlas;
out vec4 colour;
void main() {
  vec4 texel = texture(atlas, uv);
  // Most of a label is empty: nothing to blend there.
  if (texel.a == 0.0) discard;
  colour = texel;
})";

// The bits of OpenGL state the layer changes, put back as they were.
class SavedState {
 public:
  // The caller's active texture unit is read before switching to unit 0. The texture and sampler
  // read next are therefore unit 0's, the unit the layer uses.
  explicit SavedState(QOpenGLExtraFunctions& gl) : gl_(gl) {
    gl.glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
    gl.glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao_);
    gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer_);
    gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo_);
    gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture_);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
    gl.glGetIntegerv(GL_SAMPLER_BINDING, &sampler_);
    gl.glGetIntegerv(GL_VIEWPORT, viewport_);
    gl.glGetIntegerv(GL_BLEND_SRC_RGB, &srcRgb_);
    gl.glGetIntegerv(GL_BLEND_DST_RGB, &dstRgb_);
    gl.glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcAlpha_);
    gl.glGetIntegerv(GL_BLEND_DST_ALPHA, &dstAlpha_);
    for (std::size_t i = 0; i < std::size(kSwitches); ++i) on_[i] = gl.glIsEnabled(kSwitches[i]);
  }
  // Textures are rebound while unit 0 is still active, and only then is the caller's active unit
  // restored. Swapping these steps would put the texture back on the wrong unit.
  ~SavedState() {
    for (std::size_t i = 0; i < std::size(kSwitches); ++i) {
      if (on_[i]) {
        gl_.glEnable(kSwitches[i]);
      } else {
        gl_.glDisable(kSwitches[i]);
      }
    }
    gl_.glBlendFuncSeparate(static_cast<GLenum>(srcRgb_), static_cast<GLenum>(dstRgb_),
                            static_cast<GLenum>(srcAlpha_), static_cast<GLenum>(dstAlpha_));
    gl_.glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    gl_.glBindSampler(0, static_cast<GLuint>(sampler_));
    gl_.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
    gl_.glActiveTexture(static_cast<GLenum>(activeTexture_));
    gl_.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(fbo_));
    gl_.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer_));
    gl_.glBindVertexArray(static_cast<GLuint>(vao_));
    gl_.glUseProgram(static_cast<GLuint>(program_));
  }
  SavedState(const SavedState&) = delete;
  SavedState& operator=(const SavedState&) = delete;

 private:
  // The capabilities Draw switches: blending on, the rest off.
  static constexpr GLenum kSwitches[] = {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST,
                                         GL_STENCIL_TEST};
  QOpenGLExtraFunctions& gl_;
  GLint program_ = 0, vao_ = 0, buffer_ = 0, fbo_ = 0, activeTexture_ = 0, texture_ = 0,
        sampler_ = 0;
  GLint viewport_[4] = {0, 0, 0, 0};
  GLint srcRgb_ = 0, dstRgb_ = 0, srcAlpha_ = 0, dstAlpha_ = 0;
  GLboolean on_[std::size(kSwitches)] = {};
};

// Returns 0 on failure, a name no shader ever gets, and Init checks for it.
GLuint Compile(QOpenGLExtraFunctions& gl, GLenum type, const char* source) {
  const GLuint shader = gl.glCreateShader(type);
  gl.glShaderSource(shader, 1, &source, nullptr);
  gl.glCompileShader(shader);
  GLint ok = GL_FALSE;
  gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    gl.glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

bool NoteLayer::Init(const std::vector<SceneNote>& notes, qreal pixelRatio) {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  // OpenGL ES is refused because the shaders are written for GLSL 330 core.
  if (context == nullptr || context->isOpenGLES()) return false;
  const QSurfaceFormat format = context->format();
  // Version 3.2 gives 32 and is refused; 4.1 gives 41 and is accepted.
  if (format.majorVersion() * 10 + format.minorVersion() < 33) return false;
  gl_.initializeOpenGLFunctions();

  // Lay the labels out in rows of the texture, then paint them there.
  QFont font;
  // Scaled by the device pixel ratio, so labels stay 14 logical pixels high on high-density
  // screens.
  font.setPixelSize(static_cast<int>(std::lround(kTextPixels * pixelRatio)));
  const QFontMetrics metrics(font);
  const int rowHeight = metrics.height() + kGap;
  std::vector<QRect> places;
  places.reserve(notes.size());
  int x = 0, y = 0;
  for (const SceneNote& n : notes) {
    // Each label's width includes the gap and is capped at the atlas width; text wider than that
    // is cut off.
    const int w =
        std::min(metrics.horizontalAdvance(QString::fromStdString(n.text)) + kGap, kAtlasWidth);
    // Shelf packing: a label that would pass the right edge starts a new row. Labels 1500 and 600
    // wide put the second at x 0, y = rowHeight.
    if (x + w > kAtlasWidth) {
      x = 0;
      y += rowHeight;
    }
    places.emplace_back(x, y, w, rowHeight);
    x += w;
  }
  // The atlas ends with the last row and is at least 1 pixel high.
  const int height = std::max(1, y + rowHeight);
  GLint most = 0;
  gl_.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
  // An atlas larger than the context allows makes Init fail instead of uploading.
  if (height > most || kAtlasWidth > most) return false;

  // Premultiplied RGBA8888 keeps bytes in R, G, B, A order, matching the GL_RGBA /
  // GL_UNSIGNED_BYTE upload and the premultiplied blend in Draw.
  QImage atlas(kAtlasWidth, height, QImage::Format_RGBA8888_Premultiplied);
  atlas.fill(Qt::transparent);
  {
    QPainter painter(&atlas);
    painter.setFont(font);
    for (std::size_t i = 0; i < notes.size(); ++i) {
      const SceneColour c = notes[i].colour.value_or(kDefaultText);
      painter.setPen(QColor(c.r, c.g, c.b));
      // Text is drawn inside the place minus the gap, so a quad never samples a neighbour's
      // pixels.
      painter.drawText(places[i].adjusted(0, 0, -kGap, -kGap), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::fromStdString(notes[i].text));
    }
  }
  labels_.clear();
  labels_.reserve(notes.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const QRect& r = places[i];
    Label l;
    l.at = notes[i].at;
    l.u0 = static_cast<float>(r.left()) / kAtlasWidth;
    // Image row 0 is uploaded as the texture's first row, so v0 is the label's top and v1 its
    // bottom.
    l.v0 = static_cast<float>(r.top()) / static_cast<float>(height);
    l.u1 = static_cast<float>(r.left() + r.width()) / kAtlasWidth;
    l.v1 = static_cast<float>(r.top() + r.height()) / static_cast<float>(height);
    // Sizes in device pixels, gap included, which Draw turns into device units.
    l.width = static_cast<float>(r.width());
    l.height = static_cast<float>(r.height());
    labels_.push_back(l);
  }

  const GLuint vs = Compile(gl_, GL_VERTEX_SHADER, kVertexShader);
  const GLuint fs = Compile(gl_, GL_FRAGMENT_SHADER, kFragmentShader);
  if (vs == 0 || fs == 0) {
    if (vs != 0) gl_.glDeleteShader(vs);
    if (fs != 0) gl_.glDeleteShader(fs);
    return false;
  }
  const GLuint program = gl_.glCreateProgram();
  gl_.glAttachShader(program, vs);
  gl_.glAttachShader(program, fs);
  gl_.glLinkProgram(program);
  // Deleting after linking only flags the shaders; the program keeps what it needs.
  gl_.glDeleteShader(vs);
  gl_.glDeleteShader(fs);
  GLint linked = GL_FALSE;
  gl_.glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    gl_.glDeleteProgram(program);
    return false;
  }
  program_ = program;

  // From here on, the bindings made for setup are undone when `saved` leaves scope at the end of
  // Init.
  SavedState saved(gl_);
  gl_.glUseProgram(program_);
  // The sampler reads texture unit 0, the unit Draw binds the atlas to.
  gl_.glUniform1i(gl_.glGetUniformLocation(program_, "atlas"), 0);
  gl_.glGenTextures(1, &texture_);
  gl_.glBindTexture(GL_TEXTURE_2D, texture_);
  GLint alignment = 4;
  gl_.glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  // Rows of 4-byte pixels always meet a 4-byte alignment; the host's setting is put back right
  // after the upload.
  gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasWidth, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   atlas.constBits());
  gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  // Drawn pixel for pixel: no filtering between texels, no mipmaps.
  gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The vertex array records the layout with the buffer bound: 2 floats of position and then 2 of
  // texture coordinate, 16 bytes per vertex.
  gl_.glGenVertexArrays(1, &vao_);
  gl_.glBindVertexArray(vao_);
  gl_.glGenBuffers(1, &buffer_);
  gl_.glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  gl_.glEnableVertexAttribArray(0);
  gl_.glEnableVertexAttribArray(1);
  gl_.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  gl_.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                            reinterpret_cast<const void*>(2 * sizeof(float)));
  return true;
}

void NoteLayer::Draw(const Graphic3d_Camera& camera, int width, int height, unsigned fbo) {
  // Nothing is drawn without labels or with an empty viewport.
  if (!Ready() || labels_.empty() || width <= 0 || height <= 0) return;
  // Pixels to normalized device units.
  const float sx = 2.0F / static_cast<float>(width);
  const float sy = 2.0F / static_cast<float>(height);
  vertices_.clear();
  vertices_.reserve(labels_.size() * 24);
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    // Labels past the end of `shown_` count as shown.
    if (i < shown_.size() && !shown_[i]) continue;
    const Label& l = labels_[i];
    const gp_Pnt p = camera.Project(l.at);
    // Anchors outside the depth range are skipped. So are those more than half a screen past a
    // side edge; an anchor just off-screen can still show part of its label.
    if (!(std::abs(p.Z()) <= 1.0 && std::abs(p.X()) <= 1.5 && std::abs(p.Y()) <= 1.5)) continue;
    const float left = static_cast<float>(p.X()) + kShift * sx;
    const float bottom = static_cast<float>(p.Y()) + kShift * sy;
    const float right = left + l.width * sx;
    const float top = bottom + l.height * sy;
    // Two triangles per label: (left, bottom, right-bottom, right-top) and (left-bottom,
    // right-top, left-top). Bottom corners take v1 because the atlas's first row is the label's
    // top.
    const float quad[] = {left,  bottom, l.u0, l.v1, right, bottom, l.u1, l.v1,
                          right, top,    l.u1, l.v0, left,  bottom, l.u0, l.v1,
                          right, top,    l.u1, l.v0, left,  top,    l.u0, l.v0};
    vertices_.insert(vertices_.end(), std::begin(quad), std::end(quad));
  }
  if (vertices_.empty()) return;

  SavedState saved(gl_);
  gl_.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
  gl_.glViewport(0, 0, width, height);
  for (GLenum s : {GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST, GL_STENCIL_TEST}) {
    gl_.glDisable(s);
  }
  gl_.glEnable(GL_BLEND);
  // Source colours are already multiplied by alpha, so the source factor is one.
  gl_.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_.glUseProgram(program_);
  // Unbinding any sampler object lets the texture's own nearest filtering apply.
  gl_.glBindSampler(0, 0);
  gl_.glBindTexture(GL_TEXTURE_2D, texture_);
  gl_.glBindVertexArray(vao_);
  gl_.glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // The buffer is refilled on every draw, since the quads move with the camera.
  gl_.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)),
                   vertices_.data(), GL_STREAM_DRAW);
  // Each vertex is 4 floats, so the vertex count is the float count over 4.
  gl_.glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / 4));
}

void NoteLayer::Release() {
  // A nonzero program marks a finished Init. Without one, Release does nothing, and a second call
  // after the reset below does nothing too.
  if (program_ == 0) return;
  gl_.glDeleteBuffers(1, &buffer_);
  gl_.glDeleteVertexArrays(1, &vao_);
  gl_.glDeleteTextures(1, &texture_);
  gl_.glDeleteProgram(program_);
  program_ = vao_ = buffer_ = texture_ = 0;
  labels_.clear();
}

}  // namespace verolin
