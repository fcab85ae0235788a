/* Public plain-C interface of MirrantClient.so, the communications-client library. */
#ifndef MIRRANT_CLIENT_H
#define MIRRANT_CLIENT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(MIRRANT_CLIENT_BUILDING)
#define MIRRANT_API __attribute__((visibility("default")))
#else
#define MIRRANT_API
#endif

/*
 * Conventions shared by every export
 * ----------------------------------
 * - The caller owns every argument. The library never keeps a pointer the caller
 *   passed in: whatever it needs beyond the call it copies before returning.
 * - A short string is 256 bytes: byte 0 holds the length (0-255), bytes 1.. hold that
 *   many bytes of UTF-8 text. There is no terminator.
 * - Every export runs on the thread that owns the process's user interface. When the
 *   host has no QApplication, the library creates one the first time it needs to show
 *   a window; without a display that operation fails with MIRRANT_UNEXPECTED_FAILURE
 *   (or does nothing, for the exports that return no code).
 * - No C++ exception ever leaves an export.
 * - Settings made by the Define operations last until the library is unloaded.
 */
typedef unsigned char MirrantShortString[256];

/* Variant type codes, as in OLE. An array is MIRRANT_VT_ARRAY | MIRRANT_VT_VARIANT. */
enum {
  MIRRANT_VT_EMPTY = 0,   /* unassigned */
  MIRRANT_VT_NULL = 1,
  MIRRANT_VT_INT32 = 3,
  MIRRANT_VT_DOUBLE = 5,
  MIRRANT_VT_DATE = 7,    /* days since 1899-12-30, fraction = time of day */
  MIRRANT_VT_TEXT = 8,
  MIRRANT_VT_BOOL = 11,   /* -1 true, 0 false; any non-zero value reads as true */
  MIRRANT_VT_VARIANT = 12,
  MIRRANT_VT_BYTE = 17,
  MIRRANT_VT_ARRAY = 0x2000
};

typedef struct MirrantVariant MirrantVariant;

/* A one-dimensional array of variants indexed low..high (high < low: no elements). */
typedef struct MirrantVariantArray {
  int32_t low;
  int32_t high;
  const MirrantVariant *items; /* high - low + 1 elements, items[0] is index low */
} MirrantVariantArray;

struct MirrantVariant {
  uint16_t type;            /* one MIRRANT_VT_* code */
  union {
    int32_t int32;          /* MIRRANT_VT_INT32 */
    double real;            /* MIRRANT_VT_DOUBLE and MIRRANT_VT_DATE */
    const char *text;       /* MIRRANT_VT_TEXT: zero-terminated UTF-8; NULL reads as empty */
    int16_t boolean;        /* MIRRANT_VT_BOOL */
    uint8_t byte;           /* MIRRANT_VT_BYTE */
    MirrantVariantArray array; /* MIRRANT_VT_ARRAY | MIRRANT_VT_VARIANT */
  } value;
};

/* Result codes of SendFile, FileSent, GetFile and GetFormStatus. */
enum {
  MIRRANT_OK = 0,
  MIRRANT_TRANSFER_FAILED = 1,
  MIRRANT_CANCELLED = 2,
  MIRRANT_ALREADY_SENT = 3,
  MIRRANT_NOT_SENT = 4,
  MIRRANT_SERVER_NOT_SENDING = 5,
  MIRRANT_SERVER_NOT_RECEIVING = 6,
  MIRRANT_FILE_MISSING = 7,
  MIRRANT_CONNECTION_FAILED = 8,
  MIRRANT_NOT_ACCEPTING_CONNECTIONS = 9,
  MIRRANT_HEADER_INVALID = 10,
  MIRRANT_VALIDATION_FAILED = 11,
  MIRRANT_REMOTE_PROTOCOL_FAILED = 12,
  MIRRANT_LOCAL_PROTOCOL_FAILED = 13,
  MIRRANT_FORM_NOT_RECEIVED = 15,
  MIRRANT_WORK_FOLDER_FAILED = 16,
  MIRRANT_HEADER_EXTRACTION_FAILED = 17,
  MIRRANT_HEADER_PROCESSING_FAILED = 18,
  MIRRANT_PROTOCOL_EXTRACTION_FAILED = 19,
  MIRRANT_PROTOCOL_SEARCH_FAILED = 20,
  MIRRANT_PROTOCOL_UNREADABLE = 21,
  MIRRANT_SERVER_LIST_FAILED = 22,
  MIRRANT_CLIENT_CONFIGURATION_FAILED = 23,
  MIRRANT_NO_FREE_SPACE = 24,
  MIRRANT_UNEXPECTED_FAILURE = 25,
  MIRRANT_NETWORK_SUPPORT_MISSING = 26,
  MIRRANT_NO_CONNECTION_DATA = 27,
  MIRRANT_CLIENT_INFO_MALFORMED = 28,
  MIRRANT_FORM_NOT_GIVEN = 29,
  MIRRANT_SERVER_CONGESTED = 30,
  MIRRANT_FORM_NOT_RECEIVED_AGAIN = 31,
  MIRRANT_FORM_CHECK_FAILED = 32,
  MIRRANT_SERVER_FORM_CHECK_FAILED = 33
};

/* Sends the package fileName to a reception server through the transfer window.
 * closeWhenDone != 0 closes the window after a successful send instead of
 * opening the receipt preview. */
MIRRANT_API unsigned char SendFile(const unsigned char *fileName, unsigned char closeWhenDone);

/* Tells whether the package fileName was sent already (3) or not (4), loading the
 * protocol data of a sent package for the receipt. Other results: 16, 19, 20, 21. */
MIRRANT_API unsigned char FileSent(const unsigned char *fileName);

/* Fetches fileName from a reception server. clientInfo must be an array indexed
 * 1..14; the library works on its own copy and never writes to it. */
MIRRANT_API unsigned char GetFile(const unsigned char *fileName, const MirrantVariant *clientInfo);

/* Asks a reception server whether it accepts formType/formVersion; no window is
 * shown. *status receives the server's answer (4: not available); it is left
 * untouched by every failure. */
MIRRANT_API unsigned char GetFormStatus(const unsigned char *formType,
                                        const unsigned char *formVersion,
                                        unsigned char *status);

/* Writes the host and port of the last successful connection. host receives a short
 * string of at most (maxLen & 0xFF) bytes, so it must hold that many bytes + 1;
 * *port receives the port. Empty and 0 before any connection succeeded. */
MIRRANT_API void GetComLastConnectionInfo(unsigned char *host, int32_t maxLen, int32_t *port);

/* Sets the reception server. fixed != 0 connects only to that server; otherwise the
 * server list of the configuration file is preferred when it can be read. */
MIRRANT_API void DefineComServer(const unsigned char *host, int32_t port, unsigned char fixed);

/* Sets the configuration file holding the server list. */
MIRRANT_API void DefineComCfgFile(const unsigned char *fileName);

/* Sets elements 1-8 of the protocol data from data (an array indexed from 1) for a
 * receipt. When data's high bound is 14 and element 14 names a data-packet file, the
 * form message of the form named by elements 5 and 6 is looked up in it. A malformed
 * argument leaves the elements copied so far. data is only read during the call. */
MIRRANT_API void DefineComProtocolData(const MirrantVariant *data);

/* Sets the institution name with its Portuguese article, for instance "o Tirn". */
MIRRANT_API void DefineComInstitutionName(const unsigned char *name);

/* Sets the picture file printed in the receipt header. */
MIRRANT_API void DefineComInstitutionLogo(const unsigned char *fileName);

/* Sets the help file the transfer window opens. */
MIRRANT_API void DefineComHelpFile(const unsigned char *fileName);

/* Sets the 12 receipt footer lines from lines (an array indexed from 1). A Null
 * variant restores the default lines; a shorter array replaces only the lines it
 * holds. lines is only read during the call. */
MIRRANT_API void DefineComReceiptFooter(const MirrantVariant *lines);

/* Previews and prints the receipt of the package fileName; a blank name prints the
 * protocol data as they stand. */
MIRRANT_API void PrintComReceipt(const unsigned char *fileName);

#ifdef __cplusplus
}
#endif

#endif
