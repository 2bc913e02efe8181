# SPDX-License-Identifier: MIT
# sayac_precompiled_headers(<target> <set>)
#   <target>'s C++ is compiled with one set of headers parsed beforehand: most of a Qt file's
#   compile time is Qt's headers. QT is the Qt headers of the Linux program's code, for that code
#   and the tools compiled like it; QT_TEST, those and Qt Test's, for the widget tests' own code
#   (sayac_test_code) in tests/qt; GTEST, GoogleTest's, for the core's tests' own code; WIN32,
#   the Windows headers, for the Windows backend and its tests.
#   GCC takes a precompiled header only into a compilation that defines each macro defined when
#   it was made, alike, and no other that its headers test (optimisation and sanitizers define
#   some), with the same -fpic or -fpie; otherwise it reads the headers again and says so (CMake's
#   -Winvalid-pch), which warnings as errors make a failed build. Its manual calls only the same
#   flags safe. So each set is made once, by the first target that asks for it, and the others
#   that ask for it reuse it and are compiled with the same flags. Qt Test defines each test
#   target's folders, so QT_TEST serves one folder. Every source still includes what it uses.
set(SAYAC_PRECOMPILED_QT
    <QAbstractEventDispatcher> <QAbstractNativeEventFilter> <QApplication> <QByteArray>
    <QByteArrayView> <QChildEvent> <QColor> <QContextMenuEvent> <QCoreApplication> <QDir> <QEvent>
    <QFile> <QFileInfo> <QFont> <QGuiApplication> <QIcon> <QImage> <QImageReader> <QLabel>
    <QLibrary> <QLibraryInfo> <QList> <QLoggingCategory> <QMenu> <QMessageBox> <QMouseEvent>
    <QObject> <QPaintEvent> <QPainter> <QPixmap> <QPoint> <QPointF> <QPointer> <QRect> <QRegion>
    <QScreen> <QSet> <QSize> <QSocketNotifier> <QString> <QStringDecoder> <QStringList> <QStyle>
    <QTimer> <QWidget> <QWindow> <QtGlobal> <QtGui/qwindowdefs.h>)
set(SAYAC_PRECOMPILED_QT_TEST ${SAYAC_PRECOMPILED_QT}
    <QFontDatabase> <QFontInfo> <QSignalSpy> <QTemporaryDir> <QTest>)
set(SAYAC_PRECOMPILED_GTEST <gtest/gtest.h>)
# The Windows headers as the backend has them, and the standard headers it uses most.
set(SAYAC_PRECOMPILED_WIN32 ${PROJECT_SOURCE_DIR}/toolkit/win32/win32_api.h
    <algorithm> <memory> <optional> <string> <string_view> <vector>)

#
# sayac_precompiled_headers(<target> <set> SHIPPED)
#   The same for code that goes into a program, but only in a sanitized build: an object compiled
#   with GCC's precompiled header is not always the same byte for byte, so what ships is compiled
#   from its sources alone. GCC 12 writes another header each time (16 bytes differ), and the
#   debug information's variable locations in an object compiled with it follow where the header
#   and the compiler's own data lay in memory: sound_theme.cpp compiled with eight headers made
#   for the sound library came out two ways (seven and one, in .debug_loclists); with address
#   randomisation off, sixteen made in one folder came out one way, and eight made in folders of
#   eight lengths two ways again (five and three).
function(sayac_precompiled_headers target set)
    if(NOT DEFINED SAYAC_PRECOMPILED_${set})
        message(FATAL_ERROR "sayac_precompiled_headers: no header set ${set}")
    endif()
    if(ARGN STREQUAL "SHIPPED" AND NOT SAYAC_SANITIZE)
        return()
    endif()
    get_property(maker GLOBAL PROPERTY SAYAC_PRECOMPILED_${set}_MAKER)
    if(maker)
        target_precompile_headers(${target} REUSE_FROM ${maker})
    else()
        target_precompile_headers(${target} PRIVATE ${SAYAC_PRECOMPILED_${set}})
        set_property(GLOBAL PROPERTY SAYAC_PRECOMPILED_${set}_MAKER ${target})
    endif()
    # The moc's output for the headers is mostly empty, the tests' being in their sources, and an
    # empty file takes most of a second to load the header.
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
            TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()
