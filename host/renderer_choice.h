#pragma once

#include <QProcessEnvironment>
#include <QStringList>

// Qt Quick draws with OpenGL unless told otherwise. Where OpenGL is itself a software rasterizer
// (no graphics device, or Mesa told to draw in software), every frame of a moving page redraws the
// whole window on the CPU, tens of milliseconds each, and the first frame waits for its shaders to
// be compiled on the CPU too. Qt Quick's own software renderer repaints only what changed there.
enum class QuickRenderer { Default, Software };

// The choice from the environment and the graphics device nodes present (names under /dev/dri,
// plus "nvidiactl" when that driver's node exists). A renderer the person chose through Qt's own
// variables always stands.
QuickRenderer chooseQuickRenderer(const QProcessEnvironment &env, const QStringList &deviceNodes);

// Reads this machine's environment and device nodes and applies the choice; call before the first
// window is made.
void applyQuickRendererChoice();
