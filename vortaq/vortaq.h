/* C interface of the data-acquisition device library. */
#ifndef VORTAQ_H
#define VORTAQ_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Drives an acquisition device through plain C calls: a ring start begins a run, reads drain it
   and the bulk end stops it. */
uint32_t VORTAQ_CloseDevice(uint32_t deviceIndex);
uint32_t GetDevices(void); /* bit i set: a device answers at index i */
uint32_t ADC_FullStartRing(uint32_t device, uint8_t *config, uint32_t *configSize,
                           const char *streamFile, double *clockHz, uint32_t ringBytes,
                           uint32_t ringOption);
/* scans carries the requested count in and the delivered count out, e.g. 6144 in and 0 out on
   overrun result 111. */
uint32_t ADC_ReadData(uint32_t device, uint8_t *config, uint32_t *scans, double *volts,
                      double timeoutSeconds);
uint32_t ADC_BulkContinuousEnd(uint32_t device, uint32_t *ioStatus);
uint32_t DIO_ConfigureMasked(uint32_t device, const uint8_t *outputMask, const void *reserved0,
                             const uint32_t *data, uint32_t reserved1, uint32_t reserved2,
                             uint32_t reserved3);
/* Changes the latches only; the output mask set by DIO_ConfigureMasked stays. */
uint32_t DIO_WriteAll(uint32_t device, const uint32_t *data);
uint32_t DIO_ReadAll(uint32_t device, uint32_t *data);
/* Volts are 5 x counts / 65535, so 32769 gives about 2.5001 V. */
uint32_t DACDirect(uint32_t device, uint32_t channel, uint16_t counts);

#ifdef __cplusplus
}
#endif

#endif /* VORTAQ_H */
