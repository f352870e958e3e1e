// SmarAPD 2.04: the same two measures as the other ABRASF 2.x families.
// Printed, not asserted.
#include "bench/nfse_lote_v2.h"

int main() {
  nfse_bench::MedirFamiliaV2(3201308, "Nome=Cariacica\nUF=ES\nProvedor=SmarAPD\nVersao=2.04\nHomNameSpace=http://nfse.abrasf.smarapd.example", "SmarAPD 2.04");
  return 0;
}
