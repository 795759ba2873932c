# About a third of each source's compile goes into reading the same Qt and standard headers again, for each of
# about a thousand sources. Two small targets compile them once each, and every library, program and test reuses
# one of the two (a tenth to a third less processor time per source, loading included):
#   core  the standard library and QtCore (for base, store, core, media and platform code and its tests)
#   ui    those and QtGui and QtWidgets (for the ui and viewer layers, the programs and the tests that link them)
# The compiler takes a precompiled file only where every macro defined for it is defined alike, so each donor
# links no more of Qt than the least of its users, and the headers read none of the macros the users add (Qt's
# *_LIB macros are read only by QtTest, which is left out). Otherwise GCC says so (-Winvalid-pch, an error in
# CI). Media and platform code stays on the core kind, so a widget include it lacks is still missed there.
option(BRAMBIN_PCH "Precompile the Qt and standard headers most sources include" ON)

set(kPchCoreHeaders
    <algorithm> <array> <chrono> <cmath> <functional> <memory> <optional> <utility> <vector>
    <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QJsonArray> <QJsonDocument>
    <QJsonObject> <QList> <QMap> <QObject> <QPointer> <QProcess> <QRegularExpression> <QSet> <QStandardPaths>
    <QString> <QStringList> <QTimer> <QUrl> <QUuid> <QVariant>)
set(kPchUiHeaders
    <QAbstractButton> <QAction> <QApplication> <QColor> <QEvent> <QFontMetricsF> <QHBoxLayout> <QIcon> <QImage>
    <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QMouseEvent> <QPainter> <QPainterPath> <QPushButton> <QScrollArea>
    <QScrollBar> <QVBoxLayout> <QVariantAnimation> <QWidget>)

if(BRAMBIN_PCH)
    set(donorSource ${CMAKE_BINARY_DIR}/pch_donor.cpp)
    file(WRITE ${donorSource} "// Compiled only to precompile the shared headers.\n")
    add_library(brambin_pch_core OBJECT ${donorSource})
    target_link_libraries(brambin_pch_core PRIVATE Qt6::Core)
    target_precompile_headers(brambin_pch_core PRIVATE ${kPchCoreHeaders})
    add_library(brambin_pch_ui OBJECT ${donorSource})
    target_link_libraries(brambin_pch_ui PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets)
    target_precompile_headers(brambin_pch_ui PRIVATE ${kPchCoreHeaders} ${kPchUiHeaders})
    set_target_properties(brambin_pch_core brambin_pch_ui PROPERTIES AUTOMOC OFF)
endif()

# brambin_use_pch(<target> core|ui): `target` includes the shared precompiled headers of that kind first.
# A program keeps its own classes in its sources (a test includes its .moc), so the moc collection of a program
# is all but empty and would only pay for loading the headers; it goes without.
function(brambin_use_pch target kind)
    if(NOT BRAMBIN_PCH)
        return()
    endif()
    target_precompile_headers(${target} REUSE_FROM brambin_pch_${kind})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()

# brambin_pch_kind(<var> <libraries...>): ui when the libraries reach the widgets layer, core otherwise.
function(brambin_pch_kind var)
    set(kind core)
    if(brambin_ui IN_LIST ARGN OR brambin_viewer IN_LIST ARGN)
        set(kind ui)
    endif()
    set(${var} ${kind} PARENT_SCOPE)
endfunction()
