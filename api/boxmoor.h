/* libboxmoor: read and build VORN resource archives (.Arch00) from other
 * programs.
 *
 * Every function returns a result code: BOXMOOR_OK (0) or another
 * non-negative value for success, a negative value for failure. After a
 * failure, boxmoor_archive_error() or boxmoor_builder_error() gives the
 * message, naming the file and the reason; it stays valid until the next
 * call on the same handle.
 *
 * Texts are UTF-8. Disk paths are native. Archive paths begin with '\' (or
 * '/'), separate names with either, and compare ASCII letters without regard
 * to case, as the archive does.
 *
 * Threads: a handle (archive or builder) is used by one thread at a time;
 * any number of handles may be used in parallel, one per thread. A stream is
 * a handle of its own: it may be read on another thread than its archive's,
 * and outlives the archive handle it came from. There is no global state.
 */
#ifndef BOXMOOR_H
#define BOXMOOR_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Raised with every change that breaks programs built against an earlier
 * header; it is also the major number of the library's soname. */
#define BOXMOOR_API_VERSION 1

#if defined(BOXMOOR_BUILDING_LIBRARY)
#define BOXMOOR_EXPORT __attribute__((visibility("default")))
#else
#define BOXMOOR_EXPORT
#endif

typedef int32_t boxmoor_result;

#define BOXMOOR_OK 0
/* Damaged archive, missing entry, failed read or write. */
#define BOXMOOR_E_FAIL (-2147467259) /* 0x80004005 */
/* A file that cannot be opened, a path or level that is refused. */
#define BOXMOOR_E_INVALIDARG (-2147024809) /* 0x80070057 */
/* Too small a buffer (the size needed is given back), or memory. */
#define BOXMOOR_E_OUTOFMEMORY (-2147024882) /* 0x8007000E */
/* A null pointer where one is needed. */
#define BOXMOOR_E_POINTER (-2147467261) /* 0x80004003 */
/* The handle is in no state for the call: no archive open, or closed. */
#define BOXMOOR_E_UNEXPECTED (-2147418113) /* 0x8000FFFF */
/* The caller's cancel callback asked to stop. */
#define BOXMOOR_E_ABORT (-2147467260) /* 0x80004004 */

/* The BOXMOOR_API_VERSION the library was built with. */
BOXMOOR_EXPORT int boxmoor_api_version(void);

/* ---- Reading ---------------------------------------------------------- */

typedef struct boxmoor_archive boxmoor_archive;
typedef struct boxmoor_stream boxmoor_stream;

/* A handle without an archive; NULL only when memory is short. */
BOXMOOR_EXPORT boxmoor_archive* boxmoor_archive_new(void);
/* Closes and frees; NULL is allowed. Streams made from it stay usable. */
BOXMOOR_EXPORT void boxmoor_archive_free(boxmoor_archive* archive);
/* Opens an archive file for reading; an archive the program would refuse to
 * open is refused. Closes what the handle had open before. */
BOXMOOR_EXPORT boxmoor_result boxmoor_archive_open(boxmoor_archive* archive, const char* path);
/* Lets the archive go; the handle may open another one. */
BOXMOOR_EXPORT boxmoor_result boxmoor_archive_close(boxmoor_archive* archive);
/* The message of the handle's last failure, "" after a success; never NULL
 * (also for a NULL handle). */
BOXMOOR_EXPORT const char* boxmoor_archive_error(const boxmoor_archive* archive);

typedef struct boxmoor_info {
    int retail; /* the header's flags, 1 when set */
    int download;
    int crc;
    uint8_t guid[16]; /* binary GUID layout: 32-bit and two 16-bit parts little-endian, 8 bytes */
    size_t entry_count;
} boxmoor_info;

BOXMOOR_EXPORT boxmoor_result boxmoor_archive_info(const boxmoor_archive* archive,
                                                   boxmoor_info* info);

typedef struct boxmoor_entry {
    const char* path;     /* with its leading '\'; valid while the archive is open */
    uint64_t size;        /* content size */
    uint64_t stored_size; /* bytes in the archive file */
    int level;            /* 0 stored as is, 1 to 9 one zlib stream */
    int has_crc;          /* 1 when the archive's CRC data file lists the file */
    uint32_t crc;         /* the CRC it lists (CRC-32 of content and upper-case base name) */
} boxmoor_entry;

/* Entries 0 to entry_count - 1, in the order of the archive's file table.
 * BOXMOOR_E_INVALIDARG for an index past the end. */
BOXMOOR_EXPORT boxmoor_result boxmoor_archive_entry(const boxmoor_archive* archive, size_t index,
                                                    boxmoor_entry* entry);
/* The index of a file by its archive path; BOXMOOR_E_FAIL when there is none. */
BOXMOOR_EXPORT boxmoor_result boxmoor_archive_find(boxmoor_archive* archive, const char* path,
                                                   size_t* index);

/* A file's whole content into buffer. When buffer_size is smaller than the
 * content, nothing is written, *count receives the size needed and the result
 * is BOXMOOR_E_OUTOFMEMORY; otherwise *count receives the bytes written.
 * count may be NULL; buffer may be NULL only with buffer_size 0. Damaged data
 * fails with BOXMOOR_E_FAIL rather than deliver wrong bytes. */
BOXMOOR_EXPORT boxmoor_result boxmoor_archive_read(boxmoor_archive* archive, const char* path,
                                                   void* buffer, size_t buffer_size, size_t* count);

/* A stream over a file's content, inflating as it is read; it holds 128 KiB
 * at most whatever the file's size. Free it with boxmoor_stream_free. */
BOXMOOR_EXPORT boxmoor_result boxmoor_stream_open(boxmoor_archive* archive, const char* path,
                                                  boxmoor_stream** stream);
/* Up to size bytes; *count receives the number delivered, 0 at the end. */
BOXMOOR_EXPORT boxmoor_result boxmoor_stream_read(boxmoor_stream* stream, void* buffer, size_t size,
                                                  size_t* count);
/* The message of the stream's last failure, "" after a success; never NULL. */
BOXMOOR_EXPORT const char* boxmoor_stream_error(const boxmoor_stream* stream);
BOXMOOR_EXPORT void boxmoor_stream_free(boxmoor_stream* stream);

/* Progress of a long call: done of total (a share of the work); return 0 to
 * go on, anything else to cancel (the call then fails with BOXMOOR_E_ABORT). */
typedef int (*boxmoor_progress_fn)(void* user, uint64_t done, uint64_t total);

/* Extracts files below folder, each at its archive path (made with the folder
 * if missing): all of them when paths is NULL, else the count given. Files
 * already there are replaced; a symbolic link on the way is refused. progress
 * may be NULL; it is called on the calling thread before each file. */
BOXMOOR_EXPORT boxmoor_result boxmoor_archive_extract(boxmoor_archive* archive, const char* folder,
                                                      const char* const* paths, size_t count,
                                                      boxmoor_progress_fn progress, void* user);

/* ---- Building --------------------------------------------------------- */

typedef struct boxmoor_builder boxmoor_builder;

/* An empty archive to build: download and crc set, retail clear, a random
 * GUID at the save, with a CRC data file. It keeps a private folder under
 * $TMPDIR until it is freed. NULL when memory is short or that folder cannot
 * be made. */
BOXMOOR_EXPORT boxmoor_builder* boxmoor_builder_new(void);
BOXMOOR_EXPORT void boxmoor_builder_free(boxmoor_builder* builder);
BOXMOOR_EXPORT const char* boxmoor_builder_error(const boxmoor_builder* builder);

/* Each flag is set when not 0. */
BOXMOOR_EXPORT boxmoor_result boxmoor_builder_set_flags(boxmoor_builder* builder, int retail,
                                                        int download, int crc);
/* The GUID of the next save (16 bytes, the layout of boxmoor_info). */
BOXMOOR_EXPORT boxmoor_result boxmoor_builder_set_guid(boxmoor_builder* builder,
                                                       const uint8_t guid[16]);
/* Whether the save adds the CRC data file (it does unless told not to). */
BOXMOOR_EXPORT boxmoor_result boxmoor_builder_set_crc_file(boxmoor_builder* builder, int write);

/* Adds a disk file at an archive path with a level from 0 to 9. The file is
 * read at the save. A path that is taken already, a name the archive cannot
 * hold or a file that cannot be opened is refused (BOXMOOR_E_INVALIDARG). */
BOXMOOR_EXPORT boxmoor_result boxmoor_builder_add_file(boxmoor_builder* builder,
                                                       const char* archive_path,
                                                       const char* disk_path, int level);
/* Adds bytes from memory, copied at once; data may be NULL when size is 0. */
BOXMOOR_EXPORT boxmoor_result boxmoor_builder_add_buffer(boxmoor_builder* builder,
                                                         const char* archive_path, const void* data,
                                                         size_t size, int level);

/* Writes the archive to path, replacing a file of that name only once all is
 * written; the same bytes as the program's build mode for the same files,
 * levels, flags and GUID. progress (may be NULL) runs on the calling thread,
 * total being 100. The builder may go on to add files and save again. */
BOXMOOR_EXPORT boxmoor_result boxmoor_builder_save(boxmoor_builder* builder, const char* path,
                                                   boxmoor_progress_fn progress, void* user);

#ifdef __cplusplus
}
#endif

#endif
