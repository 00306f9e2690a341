# The floating-point std::from_chars and std::to_chars, or, where the standard
# library lacks them (emscripten's libc++), fast_float and fmt in their place:
# evaluator/floatchars.h makes the choice, with TVX_FLOAT_CHARS_FALLBACK.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([[
#include <charconv>
int main() {
    char text[32] = "1";
    double value = 0;
    std::from_chars(text, text + 1, value);
    return std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr == text;
}]] TVX_HAVE_FLOAT_CHARCONV)
if(NOT TVX_HAVE_FLOAT_CHARCONV)
  # Both are used header-only. Their headers are copied beside the build, so
  # that a cross compiler sees them without the host's other headers.
  set(tvx_float_chars_include ${PROJECT_BINARY_DIR}/floatchars-include)
  foreach(header fast_float/fast_float.h fmt/format.h)
    get_filename_component(tvx_header_dir ${header} DIRECTORY)
    find_path(TVX_${tvx_header_dir}_INCLUDE ${header} PATHS /usr/local/include /usr/include NO_CMAKE_FIND_ROOT_PATH)
    if(NOT TVX_${tvx_header_dir}_INCLUDE)
      message(FATAL_ERROR "This standard library has no floating-point std::to_chars: "
        "install libfast-float-dev and libfmt-dev, which take its place")
    endif()
    file(COPY ${TVX_${tvx_header_dir}_INCLUDE}/${tvx_header_dir} DESTINATION ${tvx_float_chars_include})
  endforeach()
  foreach(target tvx_evaluator tvx_strings)
    target_include_directories(${target} SYSTEM PRIVATE ${tvx_float_chars_include})
    target_compile_definitions(${target} PRIVATE TVX_FLOAT_CHARS_FALLBACK)
  endforeach()
endif()
