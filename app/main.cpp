#include "Form1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The main window asks for an image before it first shows.
    trimconv::Form1 form;
    return QApplication::exec();
}
