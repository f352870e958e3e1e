/*
 * Builds the text blocks of the printed invoice and consumer receipt, and keeps settings that
 * depend on each other consistent. ManterinfAdProd assembles the text of one item: the inherited
 * text, the approximate taxes, then the vehicle, medicine, batch, arms and fuel blocks, where a
 * block without data comes back empty. ManterInformacoesDadosAdicionais joins the parts that
 * concern the whole note and turns ";" into line breaks as its last step, which is why those parts
 * end their lines with ";". The builders are const and keep nothing between calls; the tax
 * percentage setters do depend on their order.
 */
#include "fiscal/impressao/RUDaNFeDANFEClass.h"

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/base/fscUtil.h"
#include "fiscal/codes/fscConversaoNFe.h"
#include "fiscal/codes/fscConversaoPagamento.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace fiscal {

namespace {

// Copies in a single pass, so the inserted text is not scanned again. A trailing ";" also becomes
// `por`: "a;b;" ends with a break after b.
std::string trocarPontoEVirgula(const std::string& texto, const std::string& por) {
  std::string r;
  for (char c : texto) {
    if (c == ';')
      r += por;
    else
      r += c;
  }
  return r;
}

// The value passes through a double before the mask is applied, so the result is for printing and
// not for further arithmetic.
std::string mascara(const char* m, const rtl::Decimal& v) { return rtl::FormatFloat(m, v.toDouble()); }

}  // namespace

// ---- settings ---------------------------------------------------------------------------

void TRUDaNFeDANFEClass::setTributosPercentual(TfscPercentualTributos v) {
  // The fixed percentage lives only as long as the base is ptPersonalizado: leaving that base
  // zeroes it, and returning to it does not bring the old value back.
  tributosPercentual_ = v;
  if (v != ptPersonalizado) tributosPersonalizado_ = 0;
}

// Depends on the base already in force: 12.5 passed under ptValorNF is stored as 0, so set
// ptPersonalizado first and the percentage second.
void TRUDaNFeDANFEClass::setTributosPercentualPersonalizado(double v) {
  tributosPersonalizado_ = tributosPercentual_ == ptPersonalizado ? v : 0;
}

// ---- item details ----------------------------------------------------------------------

std::string TRUDaNFeDANFEClass::ManterVeiculos(const TNFe& nfe, int item) const {
  const TDetCollectionItem* det = Item(nfe, item);
  // The chassis number decides whether the item counts as a vehicle; without it, or without such
  // an item, the whole block is left out.
  if (!det || det->Prod.veicProd.chassi.empty()) return {};
  const TveicProd& v = det->Prod.veicProd;
  const std::string s = SeparadorDetalhamentos();
  // The leading separator detaches the block from the text before it, and each line adds its own
  // after it. With no option chosen in DetVeiculos the result is a lone separator, not an empty
  // string.
  std::string r = s;
  // Receives text that is already built, so the description lookups below run even for fields that
  // DetVeiculos leaves out.
  auto linha = [&](TDetVeiculo m, const std::string& texto) {
    if (DetVeiculos.count(m)) r += texto + s;
  };
  linha(dv_tpOp, "TIPO DA OPERAÇÃO: " + TipoOperacaoToDescricao(v.tpOP));
  linha(dv_chassi, "CHASSI: " + v.chassi);
  linha(dv_cCor, "CÓDIGO DA COR: " + v.cCor);
  linha(dv_xCor, "NOME DA COR: " + v.xCor);
  linha(dv_pot, "POTÊNCIA DO MOTOR: " + v.pot);
  linha(dv_cilin, "CILINDRADAS: " + v.Cilin);
  linha(dv_pesoL, "PESO LÍQUIDO: " + v.pesoL);
  linha(dv_pesoB, "PESO BRUTO: " + v.pesoB);
  linha(dv_nSerie, "NÚMERO DE SÉRIE: " + v.nSerie);
  linha(dv_tpComb, "COMBUSTÍVEL: " + TipoCombustivelToDescricao(v.tpComb));
  linha(dv_nMotor, "NÚMERO DO MOTOR: " + v.nMotor);
  linha(dv_CMT, "CAP. MÁX. TRAÇÃO: " + v.CMT);
  linha(dv_dist, "DISTÂNCIA ENTRE EIXOS: " + v.dist);
  linha(dv_anoMod, "ANO DO MODELO: " + std::to_string(v.anoMod));
  linha(dv_anoFab, "ANO DE FABRICAÇÃO: " + std::to_string(v.anoFab));
  linha(dv_tpPint, "TIPO DE PINTURA: " + v.tpPint);
  linha(dv_tpVeic, "TIPO DE VEÍCULO: " + TipoVeiculoToDescricao(v.tpVeic));
  linha(dv_espVeic, "ESPÉCIE DO VEÍCULO: " + EspecieVeiculoToDescricao(v.espVeic));
  linha(dv_VIN, "VIN (CHASSI): " + VINToDescricao(v.VIN));
  linha(dv_condVeic, "CONDIÇÃO DO VEÍCULO: " + CondicaoVeiculoToDescricao(v.condVeic));
  linha(dv_cMod, "CÓDIGO MARCA MODELO: " + v.cMod);
  linha(dv_cCorDENATRAN, "CÓDIGO COR DENATRAN: " + CorDENATRANToDescricao(v.cCorDENATRAN));
  linha(dv_lota, "CAPACIDADE MÁXIMA DE LOTAÇÃO: " + std::to_string(v.lota));
  linha(dv_tpRest, "RESTRIÇÃO: " + RestricaoVeiculoToDescricao(v.tpRest));
  return r;
}

std::string TRUDaNFeDANFEClass::ManterMedicamentos(const TNFe& nfe, int item) const {
  const TDetCollectionItem* det = Item(nfe, item);
  if (!det || det->Prod.med.empty()) return {};
  const std::string s = SeparadorDetalhamentos();
  std::string r = s;
  for (const TmedCollectionItem& m : det->Prod.med) {
    // Before layout 4.00 the medicine group itself carries batch, quantity and dates. From 4.00 on
    // it carries the ANVISA code, printed whatever DetMedicamentos holds, and the batches come
    // from the traceability group through ManterRastro.
    if (nfe.infNFe.Versao() < 4.0) {
      if (DetMedicamentos.count(dm_nLote)) r += "LOTE: " + m.nLote + s;
      if (DetMedicamentos.count(dm_qLote)) r += "QTD: " + mascara(",0.000", m.qLote) + s;
      if (DetMedicamentos.count(dm_dFab)) r += "FAB: " + DataBR(m.dFab) + s;
      if (DetMedicamentos.count(dm_dVal)) r += "VAL: " + DataBR(m.dVal) + s;
    } else {
      r += "C.P. ANVISA " + m.cProdANVISA + s;
    }
    // Stands outside the version branch because both layouts can carry this price; zero is treated
    // as not informed.
    if (DetMedicamentos.count(dm_vPMC) && m.vPMC.isPositive()) r += "PMC: R$" + Moeda(m.vPMC) + s;
  }
  return r;
}

std::string TRUDaNFeDANFEClass::ManterRastro(const TNFe& nfe, int item) const {
  const TDetCollectionItem* det = Item(nfe, item);
  // Testing DetRastros here makes a block with every option switched off return nothing, instead
  // of the lone separator that ManterVeiculos and ManterArma give in that case.
  if (!det || DetRastros.empty() || det->Prod.rastro.empty()) return {};
  const std::string s = SeparadorDetalhamentos();
  std::string r = s;
  for (const TRastroCollectionItem& x : det->Prod.rastro) {
    if (DetRastros.count(dr_nLote)) r += "LOTE: " + x.nLote + s;
    if (DetRastros.count(dr_qLote)) r += "QTD: " + Moeda(x.qLote) + s;
    if (DetRastros.count(dr_dFab)) r += "FAB: " + DataBR(x.dFab) + s;
    if (DetRastros.count(dr_dVal)) r += "VAL: " + DataBR(x.dVal) + s;
    if (DetRastros.count(dr_cAgreg) && !x.cAgreg.empty()) r += "C.AGREGAÇÃO: " + x.cAgreg + s;
  }
  return r;
}

std::string TRUDaNFeDANFEClass::ManterArma(const TNFe& nfe, int item) const {
  const TDetCollectionItem* det = Item(nfe, item);
  if (!det || det->Prod.arma.empty()) return {};
  const std::string s = SeparadorDetalhamentos();
  std::string r = s;
  // One item may list several arms. All chosen fields of one are written before the next begins,
  // so each serial number stays beside its own description.
  for (const TarmaCollectionItem& a : det->Prod.arma) {
    if (DetArmamentos.count(da_tpArma)) r += "TIPO DE ARMA: " + TipoArmaToDescricao(a.tpArma) + s;
    if (DetArmamentos.count(da_nSerie)) r += "No. SÉRIE ARMA: " + a.nSerie + s;
    if (DetArmamentos.count(da_nCano)) r += "No. SÉRIE CANO: " + a.nCano + s;
    if (DetArmamentos.count(da_descr)) r += "DESCRIÇÃO ARMA: " + a.descr + s;
  }
  return r;
}

std::string TRUDaNFeDANFEClass::ManterCombustivel(const TNFe& nfe, int item) const {
  const TDetCollectionItem* det = Item(nfe, item);
  // A positive ANP product code marks the item as fuel; 0 means that the group was not filled in.
  if (!det || det->Prod.comb.cProdANP <= 0) return {};
  const TComb& c = det->Prod.comb;
  const std::string s = SeparadorDetalhamentos();
  std::string r = s;
  auto tem = [&](TDetCombustivel m) { return DetCombustiveis.count(m) > 0; };
  if (tem(dc_cProdANP)) r += "CÓD. PRODUTO ANP: " + std::to_string(c.cProdANP) + s;
  if (tem(dc_CODIF) && !c.CODIF.empty()) r += "AUTORIZAÇÃO/CODIF: " + c.CODIF + s;
  if (tem(dc_qTemp) && c.qTemp.isPositive()) r += "QTD. FATURADA TEMP. AMBIENTE: " + mascara(",0.0000", c.qTemp) + s;
  if (tem(dc_UFCons)) r += "UF DE CONSUMO: " + c.UFcons + s;
  // The three CIDE lines depend on a positive taxed quantity as well as on their own options, so
  // fuel without this tax shows no zero lines.
  if (c.CIDE.qBCProd.isPositive()) {
    if (tem(dc_qBCProd)) r += "BASE DE CÁLCULO CIDE: " + mascara(",0.0000", c.CIDE.qBCProd) + s;
    if (tem(dc_vAliqProd)) r += "ALÍQUOTA CIDE: " + mascara(",0.0000", c.CIDE.vAliqProd) + s;
    if (tem(dc_vCIDE)) r += "VALOR CIDE: " + Moeda(c.CIDE.vCIDE) + s;
  }
  // The pump readings follow no option of DetCombustiveis, only a nozzle number above 0. With
  // nozzle 3, pump 0 and tank 1 the text gives BICO: 3, skips BOMBA, then gives TANQUE: 1 and both
  // readings.
  if (c.encerrante.nBico > 0) {
    r += "ENCERRANTE" + s;
    r += "BICO: " + std::to_string(c.encerrante.nBico) + s;
    if (c.encerrante.nBomba > 0) r += "BOMBA: " + std::to_string(c.encerrante.nBomba) + s;
    r += "TANQUE: " + std::to_string(c.encerrante.nTanque) + s;
    r += "NO INÍCIO: " + mascara(",0.000", c.encerrante.vEncIni) + s;
    r += "NO FINAL: " + mascara(",0.000", c.encerrante.vEncFin) + s;
  }
  return r;
}

std::string TRUDaNFeDANFEClass::ManterValAprox(const TNFe& nfe, int item) const {
  const TDetCollectionItem* det = Item(nfe, item);
  if (!det || !ExibeTotalTributosItem || det->Imposto.vTotTrib.isZero()) return {};
  const rtl::Decimal trib = det->Imposto.vTotTrib;
  const TProd& p = det->Prod;
  rtl::Decimal base = p.vProd;
  // Under ptValorNF the base is the item's share of the note total, under the other settings the
  // product value alone. With product 100, freight 10, IPI 10 and taxes of 30 the base is 120 and
  // the text shows 25 percent, against 30 percent on the product alone.
  if (tributosPercentual_ == ptValorNF)
    base = p.vProd + p.vFrete + p.vOutro + p.vSeg + det->Imposto.IPI.vIPI + det->Imposto.ICMS.vICMSST;
  std::string r = SeparadorDetalhamentos() + "Val Aprox Tributos: " + Moeda(trib);
  // A zero base would mean dividing by zero, so the amount is then printed without its percentage.
  if (!base.isZero()) {
    const double perc = trib.toDouble() * 100 / base.toDouble();
    r += " (" + FormatarMoeda(perc) + "%)";
  }
  return r;
}

// Joins the blocks in printing order. ImprimeDetalhamentoEspecifico governs just the five product
// blocks; the approximate taxes answer to ExibeTotalTributosItem inside ManterValAprox. The
// builders are virtual, so an override in a derived printer takes effect here too.
std::string TRUDaNFeDANFEClass::ManterinfAdProd(const TNFe& nfe, int item) const {
  std::string r = TRUDaDFeDANFeReport::ManterinfAdProd(nfe, item) + ManterValAprox(nfe, item);
  if (ImprimeDetalhamentoEspecifico)
    r += ManterVeiculos(nfe, item) + ManterMedicamentos(nfe, item) + ManterRastro(nfe, item) +
         ManterArma(nfe, item) + ManterCombustivel(nfe, item);
  return r;
}

// ---- values ----------------------------------------------------------------------------

rtl::Decimal TRUDaNFeDANFEClass::ManterVDesc(const rtl::Decimal& vDesc, double vUnCom, const rtl::Decimal& qCom) const {
  // The unit of the result changes with this setting: an amount when it is off, a percentage when
  // it is on. A discount of 5 on 4 units at 10 returns 5 or 12.5.
  if (!ImprimeDescPorPercentual) return vDesc;
  if (!vDesc.isPositive()) return {};
  const double base = vUnCom * qCom.toDouble();
  // All three tests guard the division; a free item or a zero quantity falls through to the
  // default Decimal below.
  if (vUnCom > 0 && qCom.isPositive() && base > 0) return rtl::Decimal::fromDouble(vDesc.toDouble() * 100 / base);
  return {};
}

// Under idaiComValor the answer depends on the value passed in, so a zero or negative one hides
// the column.
bool TRUDaNFeDANFEClass::ManterColunaDesconto(const rtl::Decimal& valor) const {
  switch (ImprimeDescAcrescItem) {
    case idaiSempre: return true;
    case idaiNunca: return false;
    case idaiComValor: return valor.isPositive();
  }
  return true;
}

double TRUDaNFeDANFEClass::ManterVTribPerc(const rtl::Decimal& vTotTrib, const rtl::Decimal& vProd,
                                           const rtl::Decimal& vNF) const {
  // The setting picks the divisor, and one that is not positive gives 0 instead of a division by
  // zero. Taxes of 30 with products of 400 and a note total of 500 give 7.5 under ptValorProdutos
  // and 6 under ptValorNF; ptPersonalizado ignores all three amounts.
  switch (tributosPercentual_) {
    case ptValorProdutos: return vProd.isPositive() ? vTotTrib.toDouble() * 100 / vProd.toDouble() : 0;
    case ptValorNF: return vNF.isPositive() ? vTotTrib.toDouble() * 100 / vNF.toDouble() : 0;
    case ptPersonalizado: return tributosPersonalizado_;
  }
  return 0;
}

// ---- additional data ---------------------------------------------------------------------

std::string TRUDaNFeDANFEClass::ManterProtocolo(const TNFe& nfe) const {
  // Both conditions must hold: one of these two contingency types and status 100. Any other note
  // gets no protocol line in this box.
  if ((nfe.Ide.tpEmis != teContingencia && nfe.Ide.tpEmis != teFSDA) || nfe.procNFe.cStat != 100) return {};
  return "PROTOCOLO DE AUTORIZAÇÃO DE USO: " + nfe.procNFe.nProt + " " + DataHoraBR(nfe.procNFe.dhRecbto) + ";";
}

std::string TRUDaNFeDANFEClass::ManterSuframa(const TNFe& nfe) const {
  if (nfe.Dest.ISUF.empty() || !ExibeDadosInscricaoSuframa) return {};
  return "INSCRIÇÃO SUFRAMA: " + nfe.Dest.ISUF + ";";
}

// Opens the parenthesis on the first payment and leaves it open; ManterPagamentos closes it after
// the last. Texts A and B become "Pagamento(s): (A, B)".
std::string TRUDaNFeDANFEClass::AcrescentarPagamento(const std::string& atual, const std::string& texto) {
  return atual.empty() ? "Pagamento(s): (" + texto : atual + ", " + texto;
}

std::string TRUDaNFeDANFEClass::ManterPagamentos(const TNFe& nfe) const {
  // Besides the setting, this rules out an empty payment list, for which the code below would
  // return a lone ")".
  if (ExibeCampoDePagamento != eipAdicionais || nfe.pag.empty()) return {};
  std::string r;
  for (const TpagCollectionItem& p : nfe.pag)
    r = AcrescentarPagamento(r, FormaPagamentoToDescricao(p.tPag, p.xPag) + " R$" + Moeda(p.vPag));
  return r + ")" + SeparadorDetalhamentos();
}

std::string TRUDaNFeDANFEClass::DescricaoModeloReferenciado(const std::string& chave) {
  const std::string d = SomenteDigitos(chave);
  // In the 44-digit access key the model follows state (2), year and month (4) and CNPJ (14),
  // hence offset 20. A key with fewer than 22 digits has no model to read and falls back to the
  // NF-e label.
  const std::string modelo = d.size() >= 22 ? d.substr(20, 2) : std::string();
  if (modelo == "59") return "CFe-SAT Ref.:";
  if (modelo == "65") return "NFCe Ref.:";
  return "NFe Ref.:";
}

std::string TRUDaNFeDANFEClass::AcrescentarReferencia(const std::string& atual, const std::string& rotulo,
                                                      const std::string& valor) {
  std::string r;
  // The label is written once and later entries that share it add just their value: two NF-e and
  // then a CT-e give "NFe Ref.:(k1), (k2), CTe Ref.:(k3)".
  if (atual.empty())
    r = rotulo;
  else if (atual.find(rotulo) != std::string::npos)
    r = atual + ", ";
  else
    r = atual + ", " + rotulo;
  return r + "(" + valor + ")";
}

std::string TRUDaNFeDANFEClass::ManterDocreferenciados(const TNFe& nfe) const {
  if (!ExibeDadosDocReferenciados || nfe.Ide.NFref.empty()) return {};
  std::string r;
  // The kinds of reference are tested independently, each by a field that is filled only when that
  // kind is present. An entry that matches none adds nothing.
  for (const TNFrefCollectionItem& ref : nfe.Ide.NFref) {
    if (!ref.refNFe.empty())
      r = AcrescentarReferencia(r, DescricaoModeloReferenciado(ref.refNFe), FormatarChaveAcesso(ref.refNFe));
    if (!ref.refCTe.empty()) r = AcrescentarReferencia(r, "CTe Ref.:", FormatarChaveAcesso(ref.refCTe));
    if (ref.RefECF.modelo != ECFModRefVazio)
      r = AcrescentarReferencia(r, "ECF Ref.:",
                                "modelo: " + ECFModRefToStr(ref.RefECF.modelo) + " ECF: " + ref.RefECF.nECF +
                                    " COO: " + ref.RefECF.nCOO);
    if (!ref.RefNF.CNPJ.empty())
      r = AcrescentarReferencia(r, "NF Ref.:",
                                "série: " + std::to_string(ref.RefNF.serie) + " número: " +
                                    std::to_string(ref.RefNF.nNF) + " emit: " + FormatarCNPJouCPF(ref.RefNF.CNPJ) +
                                    " modelo: " + std::to_string(ref.RefNF.modelo));
    if (ref.RefNFP.nNF > 0)
      r = AcrescentarReferencia(r, "NFP Ref.:",
                                "série: " + std::to_string(ref.RefNFP.serie) + " número: " +
                                    std::to_string(ref.RefNFP.nNF) + " modelo: " + ref.RefNFP.modelo +
                                    " emit: " + FormatarCNPJouCPF(ref.RefNFP.CNPJCPF) + " IE: " + ref.RefNFP.IE +
                                    " UF: " + SiglaUFDoCodigo(ref.RefNFP.cUF));
  }
  // The separator follows only real content, so a list without usable references leaves no blank
  // line in the box.
  if (!r.empty()) r += SeparadorDetalhamentos();
  return r;
}

// Normal emission prints nothing and DPEC prints its start time and reason, with a space standing
// in for a missing one. Every other emission type gets the general contingency sentence.
std::string TRUDaNFeDANFEClass::ManterContingencia(const TNFe& nfe) const {
  switch (nfe.Ide.tpEmis) {
    case teNormal: return {};
    case teDPEC:
      return "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL;"
             "DATA/HORA INÍCIO: " +
             (nfe.Ide.dhCont.isNull() ? std::string(" ") : DataHoraBR(nfe.Ide.dhCont)) + ";" +
             "MOTIVO CONTINGÊNCIA: " + (nfe.Ide.xJust.empty() ? std::string(" ") : nfe.Ide.xJust) + ";";
    default: return "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;";
  }
}

std::string TRUDaNFeDANFEClass::ManterInformacoesDadosAdicionais(const TNFe& nfe) const {
  const std::string texto = ManterProtocolo(nfe) + ManterSuframa(nfe) + ManterPagamentos(nfe) +
                            ManterDocreferenciados(nfe) + ManterInfAdFisco(nfe) + ManterObsFisco(nfe) +
                            ManterProcreferenciado(nfe) + ManterInfContr(nfe) + ManterInfCompl(nfe) +
                            ManterContingencia(nfe);
  // Runs on the joined text, so a ";" inside data taken from the note, such as the contingency
  // reason, breaks the line as well.
  return trocarPontoEVirgula(texto, "\r\n");
}

// ---- NFC-e receipt class -----------------------------------------------------------------

void TRUDaNFeDANFCEClass::setImprimeEmUmaLinha(bool v) {
  // The two item layouts exclude each other. Turning one on turns the other off, but turning one
  // off leaves the other as it is, so both may be off at once.
  umaLinha_ = v;
  if (v) duasLinhas_ = false;
}

void TRUDaNFeDANFCEClass::setImprimeEmDuasLinhas(bool v) {
  duasLinhas_ = v;
  if (v) umaLinha_ = false;
}

std::string TRUDaNFeDANFCEClass::ManterDescricaoPagamentos(const TpagCollectionItem& pagamento) const {
  // Resolved before the try block because the fallback in the catch needs it.
  const std::string forma = FormaPagamentoToDescricao(pagamento.tPag, pagamento.xPag);
  try {
    // Type and brand each leave a trailing space, so the authorisation can follow directly. With
    // the default options the result is the type, the brand and a final space.
    std::string r;
    if (DescricaoPagamentos.count(icaTipo)) r += forma + " ";
    if (DescricaoPagamentos.count(icaBandeira)) r += BandeiraCartaoToDescricao(pagamento.tBand) + " ";
    if (DescricaoPagamentos.count(icaAutorizacao) && !pagamento.cAut.empty()) r += "- Aut: " + pagamento.cAut;
    return r;
  } catch (...) {
    // A failure while composing the optional parts still leaves the receipt with the payment type.
    return forma + " ";
  }
}

}  // namespace fiscal
