/*
 * Puts a handler in front of Qt's current one: a warning that the predicate matches is printed and
 * aborts the process, and any other message is passed on to the handler that was replaced.
 */
#include "app/gui/ViewWarnings.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace boxmoor {
namespace {

// Null until qInstallMessageHandler returns, so a message arriving before that is not passed on.
QtMessageHandler s_previous = nullptr;

void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && IsViewMisuseWarning(context.category, text.toUtf8().constData())) {
        std::fprintf(stderr, "boxmoor: fatal view warning: %s\n", qPrintable(text));
        std::abort();
    }
    if (s_previous)
        s_previous(type, context, text);
}

} // namespace

bool IsViewMisuseWarning(const char* category, const char* text) {
    // Both pointers may be null.
    const QByteArrayView message(text ? text : "");
    return QByteArrayView(category ? category : "") == "qt.core.qabstractitemmodel.checkindex" ||
           message.contains("checkIndex") || message.startsWith("edit: editing failed");
}

void InstallFatalViewWarnings() {
    if (qEnvironmentVariableIsSet("BOXMOOR_FATAL_VIEW_WARNINGS"))
        s_previous = qInstallMessageHandler(&Handle);
}

} // namespace boxmoor
