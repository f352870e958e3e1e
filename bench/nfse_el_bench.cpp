// EL 2.04: a lot of 50 RPS built, signed and written against signing the same prebuilt texts
// alone; its lot query's answer of 50 NFS-e read by the provider's own reader against
// libxml2 parsing it.
// Printed, not asserted.
#include "bench/nfse_lote_v2.h"

int main() {
  nfse_bench::MedirFamiliaV2(1100205, "Nome=Porto Velho\nUF=RO\nProvedor=EL\nVersao=2.04", "EL 2.04");
  return 0;
}
