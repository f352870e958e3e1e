// The fiscal state of a sale by the documents issued for it.
#include <gtest/gtest.h>

#include "sales/EstadoFiscal.h"

using vendas::Estado;

namespace {

// One letter per kind (NF-e, NFC-e, CF-e, NFS-e): A open, I issued, B blocked, - unchanged;
// then whether alteration and deletion stay open (S/N/-).
std::string resumo(const vendas::EstadoFiscal& e) {
  const auto l = [](const std::optional<Estado>& s) {
    return !s ? '-' : *s == Estado::Aberto ? 'A' : *s == Estado::Emitido ? 'I' : 'B';
  };
  std::string r{l(e.nfe), l(e.nfce), l(e.cfe), l(e.nfse), ' '};
  r += !e.alteraExclui ? '-' : *e.alteraExclui ? 'S' : 'N';
  return r;
}

TEST(EstadoFiscal, PelosDocumentosEmitidos) {
  struct Caso {
    const char *doc, *num, *esperado;
  } casos[] = {
      {"", "", "AAAA S"},
      {"NF-E", "000000123", "IBBA N"},
      {"NFC-E", "000045", "AIBA N"},
      {"CF-E", "000046", "ABIA N"},
      {"NFS-E", "77", "AAAI N"},
      {"MIXTO", "NF-E NFC-E", "IIBA N"},
      {"MIXTO", "NFC-E NF-E", "IIBA N"},
      {"MIXTO", "NF-E CF-E", "IBIA N"},
      {"MIXTO", "NF-E NFS-E", "IBBI N"},
      {"MIXTO", "NFC-E NFS-E", "AIBI N"},
      {"MIXTO", "NFS-E CF-E", "ABII N"},
      {"MIXTO", "NFC-E CF-E", "---- -"},  // a pair the table does not know leaves everything
      // Three documents (15 characters or more with the two blanks).
      {"MIXTO", "NF-E NFS-E NFC-E", "IIBI N"},
      {"MIXTO", "NF-E NFS-E CF-E", "IBII N"},
      {"MIXTO", "NF-E NFS-E NF-E", "IB-I N"},
  };
  for (const auto& k : casos) EXPECT_EQ(resumo(vendas::EstadoFiscalVenda(k.doc, k.num)), k.esperado) << k.doc << " " << k.num;
}

}  // namespace
