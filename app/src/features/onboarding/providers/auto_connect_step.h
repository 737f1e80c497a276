#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The steps the auto-connect screen shows. They are a display of progress, not of the
// connection: only the outcome read after the attempt decides between `Done` and `Error`.
//
//   Searching -> Connecting -> Verifying -> Done
//   any of the first three  -> Error --retry--> Searching
namespace AutoConnectSteps {
Q_NAMESPACE
QML_ELEMENT

enum class AutoConnectStep { Searching, Connecting, Verifying, Done, Error };
Q_ENUM_NS(AutoConnectStep)

} // namespace AutoConnectSteps

using AutoConnectSteps::AutoConnectStep;
