// ISSVitoria 2.01 (every RPS and the lot signed): a lot of 50 RPS built, signed and written
// against signing the same prebuilt texts alone; its lot query's answer of 50 NFS-e read by
// the provider's own reader against libxml2 parsing it.
// Printed, not asserted.
#include "bench/nfse_lote_v2.h"

int main() {
  nfse_bench::MedirFamiliaV2(3205309, "Nome=Vitoria\nUF=ES\nProvedor=ISSVitoria\nVersao=2.01", "ISSVitoria 2.01");
  return 0;
}
