/* Test-only controls of the stand-in device library. Not part of the device interface. */
#ifndef VORTAQ_TEST_CONTROL_H
#define VORTAQ_TEST_CONTROL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Makes the next `count` calls of `function` (a name from vortaq.h, e.g. "ADC_ReadData") return
 * `code` without any other effect: nothing is read, written, waited for or changed. For
 * GetDevices the code is returned as the device mask. A count of 0 disarms the function.
 * Returns 0, or 87 when `function` is null or not one of the nine names. */
uint32_t VORTAQ_Test_FailNext(const char *function, uint32_t count, uint32_t code);

/* Powers the simulated device up afresh: ends any run, DACs to 0 counts, all digital ports
 * inputs with latches 0, port A's counter back to 0, every armed failure disarmed. Also reads
 * VORTAQ_TRACE_FD, VORTAQ_TEST_RING_SCANS, VORTAQ_TEST_STALL and VORTAQ_IMPERFECTIONS again, so
 * a test can start tracing after the library was first used; the two overrun controls and the
 * imperfections become what the environment says (off when unset), whatever the functions below
 * had set. */
void VORTAQ_Test_Reset(void);

/* Overruns on demand. These two controls make a ring overrun (read result 111) come within
 * seconds and at a known read, while the scan clock keeps real time: scan k of a run is still due
 * at start + k periods, so elapsed time x real rate stays the count of scans the device took, and
 * the scans lost are exactly those the trace names (discarded= below). Each is read from its
 * environment variable at the first call and again by VORTAQ_Test_Reset, and can be set with its
 * function; either way it applies from the next ring start on. A variable that is not exactly in
 * its form (decimal digits only) leaves its control off. */

/* VORTAQ_TEST_RING_SCANS=N: the ring holds at most N scans whatever ringBytes asks, so a reader
 * that falls behind overruns as soon as more than N scans wait unread. A read that asks for more
 * scans than the ring holds gives 87, as always. N = 0: no limit. */
void VORTAQ_Test_RingScans(uint32_t scans);

/* VORTAQ_TEST_STALL=R:MS: the R-th read of each run (from 1; every ADC_ReadData that passes its
 * argument checks counts, injected failures do not) first waits MS milliseconds, as a host that
 * calls late would, and only then looks at the ring and starts its time-out. With a ring limit
 * below MS x rate even a reader that keeps up overruns at read R: with VORTAQ_TEST_RING_SCANS=20000
 * and VORTAQ_TEST_STALL=5:1000, reads of 6144 scans at 30769 Hz get 111 at the 5th read and go on
 * with fresh scans at the 6th. A run that ends during the stall gives the read 21. R = 0 or
 * MS = 0: no stall. */
void VORTAQ_Test_Stall(uint32_t read, uint32_t milliseconds);

/* An imperfect board, for proving a board test. Replaces all imperfections with those of `faults`
 * and returns 0; a null or malformed fault list returns 87 and changes nothing; "" makes the board
 * perfect again. VORTAQ_IMPERFECTIONS holds a fault list too, read at the first call and again by
 * VORTAQ_Test_Reset (unset or malformed: a perfect board). They apply from the next read of
 * samples or digital levels and outlast a run's end; they are the board's own, so only this
 * function and VORTAQ_Test_Reset change them. With none set, every sample is as before.
 *
 * A fault list is items separated by ';' (empty items add nothing), no blanks:
 *   faults   = [item] { ";" [item] }
 *   item     = target "." property "=" value  |  "loop" d "=broken"
 * c is an input channel 0..15, d a DAC 0..1, p and q pins 0..7 of port A, all in decimal. A
 * value is a plain decimal number (digits, an optional '.', an optional leading '-'; no '+', no
 * exponent). Items of one target combine; a property given twice takes the last value. An
 * unknown target or property, an index or value out of range, a missing '=' or anything else
 * makes the whole fault list malformed. One input LSB is 20 V / 65536.
 *
 * Input c: its pin's volts v go through these in order, each on what the one before left:
 *   in<c>.sine=<Hz>      the pin carries 10.2 V peak sin(2 pi Hz t) in place of its signal
 *                        (channels 0 and 1: in place of the DAC), t = scan x scan period, so
 *                        0 V rising at scan 0 and exact in long runs; 0 < Hz <= 5000000, at
 *                        most 9 decimals. The code-density test signal: it overdrives +-10 V.
 *   in<c>.gain=<rel>     v x (1 + rel); 0.0005 is +0.05 %. -1 < rel <= 1
 *   in<c>.offset=<LSB>   v + LSB. |LSB| <= 65536, likewise for the bows
 *   in<c>.bow2=<LSB>     v + LSB x 4x(1-x), x = (v + 10 V) / 20 V clamped to 0..1: all of it
 *                        at mid-scale, none at the ends
 *   in<c>.bow3=<LSB>     v + LSB x 6 sqrt(3) x(1-x)(1-2x): peaks of +-LSB at x = 0.5 -+ 0.289,
 *                        positive below mid-scale for positive LSB, 0 at mid-scale and ends
 *   in<c>.noise=<LSB>    v + white gaussian noise of that rms (0..65536), a fixed function of
 *                        scan index and channel, so the same scan gives the same sample
 * then the converter rounds v to the nearest code (clamped to 0..65535), with
 *   in<c>.dnl=<LSB>      0 < LSB < 1: every code that is a multiple of 64 (0, 64, ..., 65472) has
 *                        a step that much wider, taken from the bottom of the next code's step
 *   in<c>.missing=<code>[,<code>...]  up to 64 codes 0..65534 that never come: a voltage in a
 *                        missing code's step reads as the next code above that is not missing
 * DAC d, on the volts of counts n (5 V x n / 65535) before they reach input d; x = n / 65535:
 *   out<d>.gain=<rel>    volts x (1 + rel). -1 < rel <= 1
 *   out<d>.offset=<mV>   + mV. |mV| <= 10000, likewise for the bows
 *   out<d>.bow2=<mV>     + mV x 4x(1-x)
 *   out<d>.bow3=<mV>     + mV x 6 sqrt(3) x(1-x)(1-2x)
 *   out<d>.noise=<mV>    + white gaussian noise of that rms (0..10000), a fixed function of
 *                        scan index and DAC
 *   loop<d>=broken       input d no longer sees DAC d: its pin is at 0 V
 * Port A, on what DIO_ReadAll reads:
 *   portA.stuck<p>=0|1   pin p reads that level whatever drives it
 *   portA.short=<p>-<q>  p != q; while port A is an output, both pins read the AND of what is
 *                        driven on them (the low side wins). Stuck pins still read their level.
 *
 * Example: "in3.gain=0.0005;in3.offset=-2.5;in3.missing=1000,40000;out0.offset=1.2;
 * portA.stuck7=0;portA.short=2-5" (one string). */
uint32_t VORTAQ_Test_SetImperfections(const char *faults);

/* Call trace. When the environment variable VORTAQ_TRACE_FD holds the decimal number of an open
 * file descriptor (read at the first call, and again by VORTAQ_Test_Reset), every call writes one
 * line to it with a single write(2); the library never opens a file. A write that fails stops the
 * trace; a closed pipe does not raise SIGPIPE in the caller.
 *
 * A line is: the function name, its arguments as key=value, " -> ", the result, then for calls
 * that change or report state the state right after the call as key=value. Pointer arguments
 * show the value they point to, or "null" (reserved0: "set" or "null"). A call made to fail by
 * VORTAQ_Test_FailNext ends in " -> <code> injected" with no state. Selectors are 0x%08x, DIO words
 * 0x%08x, masks 0x%02x, rates as the shortest decimal that reads back exactly, block as 42 hex
 * digits ("?" unless the size is 21):
 *
 *   VORTAQ_CloseDevice index=0 -> 0 running=0
 *   GetDevices -> 1
 *   ADC_FullStartRing device=0xfffffffd size=21 block=0101...010005f00000 stream=:NONE:
 *       rate=30722 ring=67108864 option=0 -> 0 running=1 real=30769.23076923077   (one line)
 *   ADC_ReadData scans_in=2 scans_out=2 -> 0
 *   ADC_ReadData scans_in=6144 scans_out=0 -> 111 discarded=24576..55350
 *   ADC_BulkContinuousEnd device=0xfffffffd -> 0 running=0
 *   DIO_ConfigureMasked device=0xfffffffd outputMask=0x0f reserved0=null data=0xffffffff
 *       reserved1=0 reserved2=0 reserved3=0 -> 0 mask=0x0f latches=0xffffffff     (one line)
 *   DIO_WriteAll device=0xfffffffd data=0xfffffff7 -> 0 mask=0x0f latches=0xfffffff7
 *   DIO_ReadAll device=0xfffffffd -> 0 levels=0xffffff05
 *   DACDirect device=0xfffffffd channel=0 counts=32769 -> 0 dac0=32769 dac1=0
 *   VORTAQ_Test_FailNext function=ADC_ReadData count=2 code=1460 -> 0
 *   VORTAQ_Test_Reset -> 0
 *   VORTAQ_Test_RingScans scans=20000 -> 0
 *   VORTAQ_Test_Stall read=5 milliseconds=1000 -> 0
 *   VORTAQ_Test_SetImperfections faults=in3.gain=0.0005;in3.offset=-2.5; -> 0
 *
 * The state fields are left out when the call failed, except running= and real= of the ring
 * start (real=0 when no run is on). A stream name or fault list is cut at 32 characters, with every
 * byte outside '!'..'~' shown as '?'. A read that gives 111 names the scans the overrun dropped,
 * discarded=first..last, scan indexes counted from 0 at the run's start; reading goes on at scan
 * last + 1. */

#ifdef __cplusplus
}
#endif

#endif /* VORTAQ_TEST_CONTROL_H */
