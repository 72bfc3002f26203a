#pragma once

#include <QImage>

// The two 24 x 24 bit pictures: 0 is a black ring (a 0 bit), 1 a red plus (a 1 bit).
QImage levelImage(int index);
