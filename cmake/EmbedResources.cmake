# SPDX-License-Identifier: MIT
# Builds the files that the resource script names into a library, looked up by id and type.
# The script is the one list: each "NAME TYPE "file"" line becomes an entry, its id read from
# the ids header. The bytes come in through the assembler's .incbin, so nothing is converted,
# and each object depends on its files, so editing a picture rebuilds just this library.
# lodestack_resource_script makes a copy of a script with some of its files changed.

function(lodestack_embed_resources target script ids_header)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${script}" "${ids_header}")
    file(STRINGS "${ids_header}" id_lines REGEX "^#define[ \t]+ID")
    foreach(line IN LISTS id_lines)
        if(line MATCHES "^#define[ \t]+([A-Z_]+)[ \t]+([0-9]+)")
            set(id_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
        endif()
    endforeach()

    get_filename_component(res_dir "${script}" DIRECTORY)
    file(STRINGS "${script}" entries REGEX "^ID[A-Z_]+[ \t]+(BITMAP|WAVE|ICON)[ \t]+\"")
    set(type_BITMAP kBitmap)
    set(type_WAVE kWave)
    set(type_ICON kIcon)
    set(assembly "")
    set(table "")
    set(rows "")
    set(files "")
    foreach(entry IN LISTS entries)
        string(REGEX MATCH "^(ID[A-Z_]+)[ \t]+([A-Z]+)[ \t]+\"([^\"]+)\"" _ "${entry}")
        set(name ${CMAKE_MATCH_1})
        set(kind ${CMAKE_MATCH_2})
        set(file "${res_dir}/${CMAKE_MATCH_3}")
        if(NOT DEFINED id_${name})
            message(FATAL_ERROR "${name} is named in ${script} but has no id in ${ids_header}")
        endif()
        if(EMSCRIPTEN)
            # A WebAssembly object has no section stack: each file is a data segment of its
            # own, with its size, so that the linker keeps it whole.
            string(APPEND assembly
                "    \".section .rodata.lodestack_${name},\\\"\\\",@\\n\"\n"
                "    \".p2align 4\\n\"\n")
        else()
            string(APPEND assembly "    \".balign 16\\n\"\n")
        endif()
        string(APPEND assembly
            "    \"lodestack_${name}_begin:\\n\"\n"
            "    \".incbin \\\"${file}\\\"\\n\"\n"
            "    \"lodestack_${name}_end:\\n\"\n")
        if(EMSCRIPTEN)
            string(APPEND assembly
                "    \".size lodestack_${name}_begin, lodestack_${name}_end - lodestack_${name}_begin\\n\"\n")
        endif()
        string(APPEND table
            "extern \"C\" const uint8_t lodestack_${name}_begin[], lodestack_${name}_end[];\n")
        string(APPEND rows
            "    {ResourceType::${type_${kind}}, ${id_${name}}, lodestack_${name}_begin, lodestack_${name}_end},\n")
        list(APPEND files "${file}")
    endforeach()

    if(NOT EMSCRIPTEN)
        set(assembly "    \".pushsection .rodata\\n\"\n${assembly}    \".popsection\\n\"")
    endif()
    set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp")
    file(CONFIGURE OUTPUT "${source}" @ONLY CONTENT [=[
// Generated from the resource script: every resource file, built in, and the table to find it.
#include "res/embedded.h"

#include <sys/mman.h>
#include <unistd.h>

__asm__(
@assembly@);

@table@
namespace {

struct Entry {
    ResourceType type;
    int32_t id;
    const uint8_t* begin;
    const uint8_t* end;
};

const Entry kEntries[] = {
@rows@};

}  // namespace

std::span<const uint8_t> LookUpResource(ResourceType type, int32_t id)
{
    for (const Entry& entry : kEntries)
        if (entry.type == type && entry.id == id)
            return {entry.begin, entry.end};
    return {};
}

void ForgetResourcePages(std::span<const uint8_t> bytes)
{
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(bytes.data()) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(bytes.data()) + bytes.size()) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}
]=])
    add_library(${target} STATIC "${source}")
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    set_source_files_properties("${source}" PROPERTIES OBJECT_DEPENDS "${files}")
endfunction()

# lodestack_resource_script(OUT SCRIPT [NAME FILE]...): a copy of the resource script SCRIPT at
# OUT, its files still those SCRIPT names, but for each NAME's, which becomes FILE (a full path).
function(lodestack_resource_script out script)
    get_filename_component(out_dir "${out}" DIRECTORY)
    get_filename_component(script_dir "${script}" DIRECTORY)
    file(RELATIVE_PATH to_script_dir "${out_dir}" "${script_dir}")
    file(STRINGS "${script}" lines)
    list(TRANSFORM lines REPLACE "^(ID[A-Z_]+[ \t]+[A-Z]+[ \t]+\")" "\\1${to_script_dir}/")
    set(changes ${ARGN})
    while(changes)
        list(POP_FRONT changes name file)
        file(RELATIVE_PATH to_file "${out_dir}" "${file}")
        list(TRANSFORM lines REPLACE "^(${name}[ \t]+[A-Z]+[ \t]+\").*" "\\1${to_file}\"")
    endwhile()
    list(JOIN lines "\n" text)
    file(CONFIGURE OUTPUT "${out}" CONTENT "${text}\n" @ONLY)
endfunction()
