#pragma once
// The installation checks run before the atlas opens: the data file list,
// the atlas's own COM component, the MapX version.
#include "Warning.h"
#include "portable/LaunchOptions.h"
#include "portable/Localization.h"

class InstallationCheck {
 public:
  enum class Verdict { Complete, Incomplete };

  InstallationCheck(const LaunchOptions& options, Language language, const Warning& warning)
      : options_(options), language_(language), warning_(warning) {}

  // Runs the checks in order and stops at the first that fails, which has
  // then shown its warning.
  Verdict Run() const;

 private:
  bool FileListFound() const;
  bool AtlasComponentRegistered() const;
  bool MapXRecentEnough() const;

  const LaunchOptions& options_;
  Language language_;
  const Warning& warning_;
};
