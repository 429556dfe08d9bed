#pragma once
// Resource ids shared by uSplash.cpp and uSplash.rc.
#define IDB_SPLASH 100
