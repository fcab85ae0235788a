/* Tirn1.so: identification and verification of raw form files, as a plain C interface. */
#ifndef TIRN1_H
#define TIRN1_H

#define TIRN1_API __attribute__((visibility("default")))

/* Exported symbol names (ELF symbols cannot begin with "@"). */
#define TIRN1_ROT01_NAME "rot01$qqspct1t1t1t1t1t1t1t1t1t1t1"
#define TIRN1_ROT02_NAME "rot02$qqspct1t1t1"

/* The library file and its checksum companion, which must lie in the same folder. */
#define TIRN1_LIBRARY_FILE "Tirn1.so"
#define TIRN1_CHECKSUM_LIBRARY_FILE "impborl.so"

/* Result codes written into the code buffer; an empty code means success. */
#define TIRN1_CODE_SIZE 5

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Ownership: every buffer belongs to the caller, who allocates it before the call and
 * frees it afterwards. The library reads the "in" buffers and writes the "out" buffers
 * only during the call, never more than the minimum size given below (text plus its
 * terminator), and keeps no pointer and no state after it returns. A null "out" buffer is
 * skipped; a null "in" buffer reads as empty text.
 *
 * Text in every buffer is UTF-8, zero-terminated. The form file itself holds Windows-1252
 * text: fields are taken from it byte-wise, converted to UTF-8 and cut at a whole
 * character to fit their buffer.
 *
 * drive is a drive letter of the drive table (BREVANE_DRIVES or the detected mounts);
 * name is the file's name on that drive. Messages show the path as "A:NAME", upper-cased.
 */

/*
 * Identifies the form file from its header lines. Buffers, with their minimum sizes:
 * drive (in, 2), name (in), version (out, 4: written only when line 2 holds a digit in
 * its seventh place, otherwise left as the caller left it), taxpayerNumber (out, 20),
 * documentKind (out, 2), reserved (out, 1: always cleared), typeCode (out, 4),
 * identityDocumentType (out, 255), applicantName (out, 255), projectTitle (out, 255),
 * code (out, 5: empty when identified, "0001" when the file cannot be opened, "0002"
 * otherwise), message (out, 255). Returns 1 when identified, else 0; decide on code.
 */
TIRN1_API int rot01(char* drive, char* name, char* version, char* taxpayerNumber, char* documentKind,
                    char* reserved, char* typeCode, char* identityDocumentType, char* applicantName,
                    char* projectTitle, char* code, char* message) __asm__(TIRN1_ROT01_NAME);

/*
 * Verifies the form file's checksum lines with the checksum library beside Tirn1.so,
 * loaded for this call only. Buffers: drive (in, 2), name (in), code (out, 5: empty when
 * verified, else "0001" to "0005"), message (out, 255). Returns 1 when the code ends
 * empty, else 0. When the checksum library or its export is missing it returns 0 with the
 * code empty and the message untouched, so a caller must also look at the result.
 */
TIRN1_API int rot02(char* drive, char* name, char* code, char* message) __asm__(TIRN1_ROT02_NAME);

/* The two exports as looked up by name. */
typedef int (*Tirn1Rot01)(char*, char*, char*, char*, char*, char*, char*, char*, char*, char*, char*, char*);
typedef int (*Tirn1Rot02)(char*, char*, char*, char*);

#ifdef __cplusplus
}
#endif

#endif /* TIRN1_H */
