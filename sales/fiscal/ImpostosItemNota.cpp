/*
 * Works out the ICMS groups of one note item from the operation's data. The interstate or product
 * rate gives the own ICMS, which is then declared, deducted from the substitution and deducted
 * from the destination's difference, each only where the CST or CSOSN and the operation's flags
 * call for it.
 */
#include "sales/fiscal/ImpostosItemNota.h"

#include <set>
#include <stdexcept>

namespace vendas::fiscal {

using namespace ::fiscal;
using rtl::Decimal;

namespace {

// ES is left out on purpose of the rate rule: SP to ES gives 7, ES to SP gives 12.
const std::set<std::string> kSulSudeste{"PR", "SC", "RS", "SP", "RJ", "MG"};

// The groups of the regime normal that declare the own ICMS, and those that carry the
// substitution (90 only when there is one).
bool temPropria(TfscCSTIcms c) { return c == cst00 || c == cst10 || c == cst20 || c == cst51 || c == cst70 || c == cst90; }
bool temST(TfscCSTIcms c) { return c == cst10 || c == cst30 || c == cst70 || c == cst90; }
bool temST(TfscCSOSNIcms c) { return c == csosn201 || c == csosn202 || c == csosn203 || c == csosn900; }

// Stops the calculation instead of letting an unregistered state count as a rate of zero.
Decimal exige(const std::optional<Decimal>& v) {
  if (!v) throw std::runtime_error("Erro: Cadastro do determinado Estado não localizado.");
  return *v;
}

}  // namespace

int AliquotaInterestadual(const std::string& ufOrigem, const std::string& ufDestino, int origem) {
  // The origin is tested first, so imported goods get 4 whatever the two states are.
  if (origem == 1 || origem == 2 || origem == 3 || origem == 8) return 4;
  return kSulSudeste.count(ufOrigem) && !kSulSudeste.count(ufDestino) ? 7 : 12;
}

void CalculaICMSItem(const OperacaoICMS& op, Decimal base, TImposto& imp) {
  TICMS& icms = imp.ICMS;
  const bool csosn = op.crt == crtSimplesNacional;
  const Decimal taxaPropria = op.interestadual
                                  ? Decimal::fromInt(AliquotaInterestadual(op.ufOrigem, op.ufDestino, op.origem))
                                  : op.aliquotaProduto;
  // The own ICMS of the operation: declared by the groups that carry it, deducted from the
  // substitution by every group that has one.
  const Decimal propria = base.percent(taxaPropria, 2);

  const bool declaraPropria = !csosn && op.crt == crtRegimeNormal && !op.semPropria && temPropria(icms.CST);
  if (declaraPropria) {
    icms.modBC = dbiValorOperacao;
    icms.vBC = base;
    icms.pICMS = taxaPropria;
    icms.vICMS = propria;
  }
  const bool st = op.substituicao && (csosn ? temST(icms.CSOSN) : temST(icms.CST));
  if (st) {
    const Decimal interna = exige(op.internaDestino);
    icms.modBCST = dbisMargemValorAgregado;
    icms.pMVAST = op.mva;
    icms.vBCST = base + base.percent(op.mva, 2);
    icms.pICMSST = interna;
    // With a base of 1000, own rate 12, MVA 40 and internal rate 18, the substitution base is 1400
    // and the tax is 252 - 120 = 132. A negative result becomes zero.
    const Decimal devido = icms.vBCST.percent(interna, 2) - propria;
    icms.vICMSST = devido.isNegative() ? Decimal() : devido;
  }
  if (op.difal && declaraPropria) {
    auto& u = imp.ICMSUFDest;
    u.vBCUFDest = u.vBCFCPUFDest = base;
    // A missing poverty-fund rate counts as zero, while a missing internal rate throws.
    u.pFCPUFDest = op.fcpDestino.value_or(Decimal());
    u.pICMSUFDest = exige(op.internaDestino);
    u.pICMSInter = taxaPropria;
    u.pICMSInterPart = Decimal::fromInt(100);
    u.vFCPUFDest = base.percent(u.pFCPUFDest, 2);
    // With a base of 1000 and rates of 18 and 12, the difference is 180 - 120 = 60.
    const Decimal dif = base.percent(u.pICMSUFDest, 2) - propria;
    u.vICMSUFDest = dif.isNegative() ? Decimal() : dif;
  }
}

}  // namespace vendas::fiscal
