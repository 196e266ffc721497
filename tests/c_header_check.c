/* The public header must stay usable from C. */
#include "tn_api.h"

int tn_c_header_check(void);
int tn_c_header_check(void) {
    tn_channel_t ch = TN_CH_2;
    return (int)ch + TN_SUCCESS;
}
