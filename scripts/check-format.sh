#!/usr/bin/env bash
# Fails when a C++ source differs from what the project's .clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
find conversion font_window picture_files picture_loading picture_module device_picture preview_window window_language window_layout cli picture_window result_windows app tests bench fuzz \
    \( -name '*.cpp' -o -name '*.h' \) -exec clang-format --dry-run --Werror {} +
