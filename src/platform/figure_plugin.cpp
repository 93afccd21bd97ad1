// The figure writer of the batch tool, a library it loads only when a figure
// is asked for: a run without one never starts Qt. Qt runs on its offscreen
// platform, so no display is needed and none is touched.
#include <QApplication>
#include <QFont>
#include <QtGlobal>

#include <cstdio>

#include <memory>
#include <string>

#include "model/figure_plan.h"
#include "platform/chart_widget.h"
#include "platform/figure.h"

namespace {

// Qt's notes about the environment (fonts, runtime folders) are not the
// batch tool's messages.
void Quiet(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) fprintf(stderr, "%s\n", qPrintable(text));
}

// argc and argv outlive the application, as Qt requires; Qt takes the
// options it reads out of them, so they are laid anew for every start.
char g_name[] = "vorlant-batch", g_option[] = "-platform", g_platform[] = "offscreen";
char* g_argv[4];
int g_argc;

std::unique_ptr<QApplication> StartQt() {
    qInstallMessageHandler(Quiet);
    g_argv[0] = g_name;
    g_argv[1] = g_option;
    g_argv[2] = g_platform;
    g_argv[3] = nullptr;
    g_argc = 3;
    return std::make_unique<QApplication>(g_argc, g_argv);
}

// The application of a session: many figures, one start of Qt.
std::unique_ptr<QApplication> g_session;

}  // namespace

// 1: starts Qt and keeps it for the figures that follow, on this thread;
// 0: ends it.
extern "C" __attribute__((visibility("default"))) int vorlant_figure_session(int begin, std::string* error) {
    try {
        if (!begin) {
            g_session.reset();
            return 0;
        }
        if (!QCoreApplication::instance()) g_session = StartQt();
        return 0;
    } catch (const std::bad_alloc&) {
        *error = "not enough memory";
    } catch (const std::exception& e) {
        *error = e.what();
    }
    return 1;
}

extern "C" __attribute__((visibility("default"))) int vorlant_write_figure(const vorlant::FigurePlan* plan,
                                                                          std::string* error) {
    try {
        // Started and ended within the call: a QApplication left for the
        // end of the process would be torn down after parts of Qt it needs.
        std::unique_ptr<QApplication> app;
        if (!QCoreApplication::instance()) app = StartQt();
        vorlant::ChartWidget chart;
        vorlant::ApplyFigurePlan(chart, *plan);
        const vorlant::FigureWrite w =
            vorlant::WriteFigure(chart, plan->format, QString::fromStdString(plan->path), plan->inches, plan->dpi,
                                 QString::fromStdString(plan->caption));
        if (!w.ok) {
            *error = w.error.toStdString();
            return 1;
        }
        return 0;
    } catch (const std::bad_alloc&) {
        *error = "not enough memory";
    } catch (const std::exception& e) {
        *error = e.what();
    }
    return 1;
}
