/* C interface of the data-acquisition device library: the nine calls every build of the library
 * exports (the stand-in and the one over comedi), each with what it promises.
 *
 * Every call returns a result code (vortaq/result_codes.h): 0 success, 21 not ready (no run on),
 * 50 not supported (the board has no such I/O), 87 invalid parameter, 111 ring overrun, 170 busy
 * (a run is already on), 1167 no such device, 1460 time-out. Codes a call does not list below come
 * only from a build that maps a failure of the system under it to the nearest of these.
 *
 * `device` is a selector: a device index 0 to 31, or 0xFFFFFFFD for the first device found
 * (vortaq/call_arguments.h). Any selector that names no device gives 1167; the selector is checked
 * before the other arguments. Any pointer may be null; a null pointer the call needs gives 87.
 * Calls are safe from any thread. How a build fills the room the interface leaves (which ranges,
 * how many devices, what a failing call leaves behind) is said in that build. */
#ifndef VORTAQ_H
#define VORTAQ_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Closes the device at `deviceIndex` and ends a run left on for it. 0: closed, or there was
 * nothing to close; 1167: no device there. */
uint32_t VORTAQ_CloseDevice(uint32_t deviceIndex);

/* Not a result code: the mask of the devices that answer, bit i for index i (0 to 31). */
uint32_t GetDevices(void); /* bit i set: a device answers at index i */

/* Starts the ring acquisition: the device scans the block's channels at the clock's rate into a
 * ring that the reads empty.
 * - config: the 21-byte configuration block (vortaq/config_block.h): bytes 0 to 15 the range code
 *   of each channel, byte 18 the first and last channel; *configSize must be 21.
 * - streamFile: must be ":NONE:"; the library writes no file.
 * - clockHz: in, the scan rate asked for; out, on success, the real rate of the device's clock.
 * - ringBytes: the ring's size in bytes of 16-bit samples, which bounds the scans a read may ask.
 * - ringOption: taken and ignored.
 * 0: started, the scans are due from now on. 87: a pointer null, the size not 21, another stream
 * file, a rate not positive or beyond the converter, the first channel above the last or beyond
 * the board, a scanned channel's range code the board cannot give, a ring that holds no scan.
 * 170: a run is already on. 50: the board has no analog input that streams. */
uint32_t ADC_FullStartRing(uint32_t device, uint8_t *config, uint32_t *configSize,
                           const char *streamFile, double *clockHz, uint32_t ringBytes,
                           uint32_t ringOption);

/* Reads the next scans of the run, waiting up to `timeoutSeconds` (0 to 86400) for them.
 * - config: the run's block; its byte 18 must be the run's.
 * - scans: in, the scans wanted, at most the ring holds; out, the scans delivered.
 * - volts: room for the scans wanted x the run's channels, written scan by scan in volts; may be
 *   null only when no scan is wanted.
 * 0: *scans scans delivered, at most those wanted (none wanted: at once, without waiting).
 * 1460: the scans were not there in time; nothing is consumed and *scans is 0. 111: the unread
 * backlog outgrew the ring and was lost; *scans is 0 and the next read goes on with fresh scans.
 * 21: no run on, or the run ended while the read waited. 87: a pointer null, another channel
 * byte, more scans than the ring holds, a time-out out of range. */
uint32_t ADC_ReadData(uint32_t device, uint8_t *config, uint32_t *scans, double *volts,
                      double timeoutSeconds);

/* Ends the run; writes 0 to *ioStatus when it is given (it may be null). 0: ended; 21: no run
 * was on. */
uint32_t ADC_BulkContinuousEnd(uint32_t device, uint32_t *ioStatus);

/* Makes each 8-bit port an input or an output: bit p of *outputMask for port p (A = 0 to D = 3,
 * at most 0x0F, vortaq/port_masks.h). `data`, when given, sets the latches of all 32 lines first,
 * port A in the low byte, as DIO_WriteAll does. reserved0 must be null and reserved1 to reserved3
 * zero. 0: configured. 87: the mask null or above 0x0F or naming a port the board lacks, a reserved
 * argument set. 50: the board has no digital I/O. */
uint32_t DIO_ConfigureMasked(uint32_t device, const uint8_t *outputMask, const void *reserved0,
                             const uint32_t *data, uint32_t reserved1, uint32_t reserved2,
                             uint32_t reserved3);

/* Sets the latches of all 32 lines, port A in the low byte; output ports drive them. 0: set.
 * 87: data null. 50: no digital I/O. */
uint32_t DIO_WriteAll(uint32_t device, const uint32_t *data);

/* Reads the levels of all 32 lines into *data, port A in the low byte: an output port reads back
 * what it drives, an input port what drives it. 0: read. 87: data null. 50: no digital I/O. */
uint32_t DIO_ReadAll(uint32_t device, uint32_t *data);

/* Sets DAC `channel` (0 or 1) to `counts`: 0 to 65535 for 0 to 5 V (vortaq/scales.h). 0: set.
 * 87: another channel, or one the board lacks. 50: the board has no analog output on 0 to 5 V. */
uint32_t DACDirect(uint32_t device, uint32_t channel, uint16_t counts);

#ifdef __cplusplus
}
#endif

#endif /* VORTAQ_H */
