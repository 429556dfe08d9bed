#pragma once
// Resource ids shared by SplashWindow.cpp and SplashWindow.rc.
#define IDB_SPLASH 100
