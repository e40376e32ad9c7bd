// KMeshGL: the 3D bracket and the drawing of the OpenGL mesh.
#include "engine/gl/KMeshGL.h"

#include <windows.h>

#include <GL/gl.h>

#include "engine/gl/KGraphicGL.h"
#include "engine/gl/KQuadListGL.h"
#include "engine/gl/KScreenGL.h"

#ifndef GL_TEXTURE_RECTANGLE_NV
#define GL_TEXTURE_RECTANGLE_NV 0x84F5
#endif

uint8_t KMeshGL::s_orthographic = 0;

namespace {

// The window's size (the screen size the pictures flip against); 640 x 480
// before any window exists.
GLsizei screenWidth() {
    return KGraphicGL::s_screenWidth > 0 ? KGraphicGL::s_screenWidth : 640;
}

GLsizei screenHeight() {
    return KGraphicGL::s_screenHeight > 0 ? KGraphicGL::s_screenHeight : 480;
}

void light() {
    const GLfloat white[4] = {1, 1, 1, 1};
    const GLfloat position[4] = {1, 1, 1, 1};
    glLightfv(GL_LIGHT1, GL_AMBIENT, white);
    glLightfv(GL_LIGHT1, GL_POSITION, position);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, white);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT1);
}

// OpenGL's first material: a smooth drawing turns the colour into the
// material, and a flat one after it must not light with that.
void defaultMaterial() {
    const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1}, diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
}

} // namespace

KMeshGL::KMeshGL() {
    SetBlendMode(true);
}

// The pictures' gathered blits were placed for the matrix it changes.
// Outside a bracket of the window in use there is no 3D projection to set:
// the window's 2D view stays.
void KMeshGL::SetPerspective(double fieldOfViewDegrees, double aspect, double nearZ, double farZ) {
    KQuadListGL::Flush();
    const KScreenGL* window = KScreenGL::Current();
    if (window && !window->Is3DBracketOpen()) return;
    const double h = FrustumHalfHeight(fieldOfViewDegrees, nearZ);
    glFrustum(-h * aspect, h * aspect, -h, h, nearZ, farZ);
}

void KMeshGL::Begin3D(uint8_t clearDepth, uint8_t orthographic) {
    const GLsizei width = screenWidth(), height = screenHeight();
    KQuadListGL::Flush(); // the pictures' gathered blits, under the 2D matrices
    if (KScreenGL* window = KScreenGL::Current()) window->Open3DBracket();
    glFlush();
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    SetPerspective(45, (double)width / height, 0.1, 500);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    if (clearDepth == 1) glClear(GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    light();
    s_orthographic = orthographic;
    if (orthographic == 1) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, width, 0, height, -500, 500);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
}

// Back to the 2D state of the window drawn in (the one whose context is
// current) for its view in force, however the bracket began and whatever
// changed the view inside it. In a context of no window, the bracket's
// depth test and lighting go.
void KMeshGL::End3D() {
    KQuadListGL::Flush(); // blits gathered inside the bracket, before its state goes
    if (KScreenGL* window = KScreenGL::Current()) {
        window->Give2DStateBack();
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glViewport(0, 0, screenWidth(), screenHeight());
}

void KMeshGL::SetBlendMode(bool normal) {
    _blendSrc = GL_SRC_ALPHA;
    _blendDst = normal ? GL_ONE_MINUS_SRC_ALPHA : GL_DST_ALPHA;
}

// A vertex turns about z, then y, then x, is scaled, then moved; in
// orthographic mode y counts from the top of the window.
void KMeshGL::place(float x, float y, float z, float angleX, float angleY, float angleZ) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(x, s_orthographic == 1 ? (float)screenHeight() - y : y, z);
    if (_scaleX != 1 || _scaleY != 1 || _scaleZ != 1) glScalef(_scaleX, _scaleY, _scaleZ);
    if (angleX != 0) glRotatef(angleX, 1, 0, 0);
    if (angleY != 0) glRotatef(angleY, 0, 1, 0);
    if (angleZ != 0) glRotatef(angleZ, 0, 0, 1);
}

void KMeshGL::render(float x, float y, float z, float angleX, float angleY, float angleZ,
                     bool smooth) {
    KQuadListGL::Flush(); // and the pictures forget the state they set
    place(x, y, z, angleX, angleY, angleZ);
    if (_blending == 1)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    glBlendFunc(_blendSrc, _blendDst);
    if (_texture) {
        _texture->BindTextureRepeat();
    } else {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_RECTANGLE_NV);
        KGraphicGL::s_boundTexture = -1; // texturing is off behind the pictures' back
    }
    glShadeModel(smooth ? GL_SMOOTH : GL_FLAT);
    if (smooth) {
        glEnable(GL_COLOR_MATERIAL);
        glColor4f(0.7f, 0.7f, 0.7f, 1);
    } else {
        glDisable(GL_COLOR_MATERIAL);
        defaultMaterial();
        glColor4f(1, 1, 1, 1);
    }
    glBegin(GL_TRIANGLES);
    for (const MeshFace& face : _faces) {
        if (!smooth) glNormal3f(face.nx, face.ny, face.nz);
        const uint32_t corners[3] = {face.a, face.b, face.c};
        for (int k = 0; k < 3; k++) {
            const MeshVertex& v = _vertices[corners[k]];
            if (smooth) glNormal3f(v.nx, v.ny, v.nz);
            glTexCoord2f(face.corner[k].u, face.corner[k].v);
            glVertex3f(v.x, v.y, v.z);
        }
    }
    glEnd();
    // The white must not reach the material through the colour material.
    glDisable(GL_COLOR_MATERIAL);
    glColor4f(1, 1, 1, 1);
}

void KMeshGL::RenderFlat(float x, float y, float z, float angleX, float angleY, float angleZ) {
    render(x, y, z, angleX, angleY, angleZ, false);
}

void KMeshGL::RenderSmooth(float x, float y, float z, float angleX, float angleY, float angleZ) {
    render(x, y, z, angleX, angleY, angleZ, true);
}

KGraphic* KMeshGL::LoadTexturePicture(const char* path, bool fromBinary) {
    KGraphicGL* picture = new KGraphicGL();
    if (picture->LoadPicture(path, fromBinary, true)) return picture;
    delete picture;
    return nullptr;
}
