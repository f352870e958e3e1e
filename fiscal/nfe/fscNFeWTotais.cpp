// The closing groups of the NF-e writer: totals, transport, billing, payment,
// intermediary, additional information, export, purchase, sugar cane and the technical
// responsible.
#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/base/fscUtil.h"
#include "fiscal/nfe/fscNFeW.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal {

// Writes what follows the items: the totals first, then transport, billing, payment, and the
// smaller closing groups. Each method reads its own branch of NFe and shares only Gerador, Opcoes
// and the layout version with the others. Optional groups test their data before opening the tag,
// since an opened group must be closed and would otherwise appear empty. The sums are taken as
// stored: nothing here adds up the items, so the totals have to be filled in beforehand.
// GerarInfRespTec also needs the note's access key to be ready.
void TNFeW::GerarGrupoTotal() {
  Gerador.wGrupo("total", "W01");
  GerarGrupoICMSTot();
  GerarGrupoISSQNtot();
  GerarGrupoRetTrib();
  Gerador.wGrupo("/total");
}

// The one total that is written unconditionally. Its core amounts are mandatory and go out even at
// zero, while the additions of later layouts are slotted between them by version, so the sequence
// matters as much as the tests.
void TNFeW::GerarGrupoICMSTot() {
  const TICMSTot& t = NFe.Total.ICMSTot;
  const double v = versao();
  Gerador.wGrupo("ICMSTot", "W02");
  valor("W03", "vBC", 1, t.vBC, "Valor da BC do ICMS");
  valor("W04", "vICMS", 1, t.vICMS, "Valor do ICMS");
  // 3.10 has no exact double, so this holds for that layout only if versao() gives the same
  // nearest double as the literal.
  if (v >= 3.10) {
    valor("W04a", "vICMSDeson", 1, t.vICMSDeson, "Valor do ICMS Desoneração");
    valor("W04c", "vFCPUFDest", 0, t.vFCPUFDest, "Valor do ICMS");
    valor("W04e", "vICMSUFDest", 0, t.vICMSUFDest, "Valor do ICMS");
    valor("W04g", "vICMSUFRemet", 0, t.vICMSUFRemet, "Valor do ICMS");
  }
  if (v >= 4.00)
    valor("W04h", "vFCP", 1, t.vFCP, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
  valor("W05", "vBCST", 1, t.vBCST, "Valor da BC do ICMS ST");
  valor("W06", "vST", 1, t.vST, "Valor TOTAL Icms substituição Tributária");
  // The poverty fund amounts are mandatory from 4.00; the single-phase ICMS quantities and amounts
  // are optional, as many notes have none.
  if (v >= 4.00) {
    valor("W06a", "vFCPST", 1, t.vFCPST, "Valor do FCP retido por Substituição Tributária");
    valor("W06b", "vFCPSTRet", 1, t.vFCPSTRet, "Valor do FCP retido por Substituição Tributária");
    valor("W06b1", "qBCMono", 0, t.qBCMono, "Quantidade tributada");
    valor("W06c", "vICMSMono", 0, t.vICMSMono, "Valor do ICMS próprio");
    valor("W06c1", "qBCMonoReten", 0, t.qBCMonoReten, "Quantidade tributada sujeita a retenção");
    valor("W06d", "vICMSMonoReten", 0, t.vICMSMonoReten, "Valor do ICMS com retenção");
    valor("W06d1", "qBCMonoRet", 0, t.qBCMonoRet, "Quantidade tributada retida anteriormente");
    valor("W06e", "vICMSMonoRet", 0, t.vICMSMonoRet, "Valor do ICMS retido anteriormente");
  }
  valor("W07", "vProd", 1, t.vProd, "Valor Total Bruto dos Produtos ou Serviços");
  valor("W08", "vFrete", 1, t.vFrete, "Valor Total do Frete");
  valor("W09", "vSeg", 1, t.vSeg, "Valor Total do Seguro");
  valor("W10", "vDesc", 1, t.vDesc, "Valor do desconto");
  valor("W11", "vII", 1, t.vII, "Valor do Imposto de Importação");
  valor("W12", "vIPI", 1, t.vIPI, "Valor do Imposto sobre Produtos Industrializados");
  if (v >= 4.00) valor("W12a", "vIPIDevol", 1, t.vIPIDevol, "Valor do IPI Devolvido");
  valor("W13", "vPIS", 1, t.vPIS, "Valor do PIS");
  valor("W14", "vCOFINS", 1, t.vCOFINS, "Valor do COFINS");
  valor("W15", "vOutro", 1, t.vOutro, "Outras Despesas Acessórias");
  valor("W16", "vNF", 1, t.vNF, "Valor Total do DF-e");
  valor("W16a", "vTotTrib", 0, t.vTotTrib, "Valor Aproximado Total de Tributos");
  Gerador.wGrupo("/ICMSTot");
}

// Present only for notes with services. Five sums decide whether it is written: services, base,
// ISS, PIS and COFINS.
void TNFeW::GerarGrupoISSQNtot() {
  const TISSQNtot& t = NFe.Total.ISSQNtot;
  const rtl::Decimal zero;
  // The comparison is strictly greater than zero. The deductions, discounts and withheld ISS
  // written below do not take part, so a vDeducao of 10 with the five sums at zero yields no
  // group.
  if (!(t.vServ > zero || t.vBC > zero || t.vISS > zero || t.vPIS > zero || t.vCOFINS > zero))
    return;
  Gerador.wGrupo("ISSQNtot", "W17");
  valor("W18", "vServ", 0, t.vServ,
        "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do "
        "Serviço");
  valor("W19", "vBC", 0, t.vBC, "Valor da BC do ICMS");
  valor("W20", "vISS", 0, t.vISS, "Valor do Imposto sobre Serviço");
  valor("W21", "vPIS", 0, t.vPIS, "Valor do PIS");
  valor("W22", "vCOFINS", 0, t.vCOFINS, "Valor do COFINS");
  if (versao() >= 3.10) {
    // Once the group is open, the service date is its only mandatory field from 3.10 on.
    campo(tcDat, "W22a", "dCompet", 10, 10, 1, t.dCompet, "Data da Prestação do Serviço");
    valor("W22b", "vDeducao", 0, t.vDeducao, "Valor da Dedução");
    valor("W22c", "vOutro", 0, t.vOutro, "Valor Outras Deduções");
    valor("W22d", "vDescIncond", 0, t.vDescIncond, "Valor Desconto Incondicionado");
    valor("W22e", "vDescCond", 0, t.vDescCond, "Valor Desconto Condicionado");
    valor("W22f", "vISSRet", 0, t.vISSRet, "Valor Retenção ISS");
    // RTISSNenhum means no special regime and has no code to write, so the field is skipped before
    // any conversion.
    if (t.cRegTrib != RTISSNenhum)
      campo(tcStr, "W22g", "cRegTrib", 1, 1, 0, RegTribISSQNToStr(t.cRegTrib),
            "Código do Regime Especial de Tributação");
  }
  Gerador.wGrupo("/ISSQNtot");
}

// Withheld federal taxes, written when any of the seven amounts is above zero. The fields are
// optional, so a note with only vRetPIS of 6.50 need not list the other six.
void TNFeW::GerarGrupoRetTrib() {
  const TretTrib& r = NFe.Total.retTrib;
  const rtl::Decimal zero;
  if (!(r.vRetPIS > zero || r.vRetCOFINS > zero || r.vRetCSLL > zero || r.vBCIRRF > zero ||
        r.vIRRF > zero || r.vBCRetPrev > zero || r.vRetPrev > zero))
    return;
  Gerador.wGrupo("retTrib", "W23");
  valor("W24", "vRetPIS", 0, r.vRetPIS, "Valor Retido do PIS");
  valor("W25", "vRetCOFINS", 0, r.vRetCOFINS, "Valor Retido do COFINS");
  valor("W26", "vRetCSLL", 0, r.vRetCSLL,
        "Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO");
  valor("W27", "vBCIRRF", 0, r.vBCIRRF, "Base de Cálculo do IRRF");
  valor("W28", "vIRRF", 0, r.vIRRF, "Valor do Imposto de Renda Retido na Fonte");
  valor("W29", "vBCRetPrev", 0, r.vBCRetPrev,
        "Base de Cálculo da Retenção da Previdência Social");
  valor("W30", "vRetPrev", 0, r.vRetPrev, "Valor da Retenção da Previdência Social");
  Gerador.wGrupo("/retTrib");
}

// ---- transport -----------------------------------------------------------------------

void TNFeW::GerarTransp() {
  // The freight mode is mandatory, so transp is opened even for a note without carrier, vehicle or
  // volumes. The methods called decide for themselves whether to add their part, and wagon and
  // ferry come between trailers and volumes.
  const TTransp& t = NFe.Transp;
  Gerador.wGrupo("transp", "X01");
  campo(tcStr, "X02", "modFrete", 1, 1, 1, ModalidadeFreteToStr(t.modFrete), "Modalidade do Frete");
  GerarTranspTransporta();
  GerarTranspRetTransp();
  GerarTranspVeicTransp();
  GerarTranspReboque();
  campo(tcStr, "X25a", "vagao", 1, 20, 0, t.vagao, "Identificação do vagão");
  campo(tcStr, "X25b", "balsa", 1, 20, 0, t.balsa, "Identificação da balsa");
  GerarTranspVol();
  Gerador.wGrupo("/transp");
}

void TNFeW::GerarTranspTransporta() {
  const TTransporta& t = NFe.Transp.Transporta;
  // One non-blank field of the six is enough to open the group. Its fields are optional, so a
  // carrier known only by name is valid.
  if (Trim(t.CNPJCPF).empty() && Trim(t.xNome).empty() && Trim(t.IE).empty() &&
      Trim(t.xEnder).empty() && Trim(t.xMun).empty() && Trim(t.UF).empty())
    return;
  Gerador.wGrupo("transporta", "X03");
  // Two ids are passed because the same value may be a company or a personal number, each with its
  // own element.
  if (!Trim(t.CNPJCPF).empty()) Gerador.wCampoCNPJCPF("X04", "X05", t.CNPJCPF, true, true);
  campo(tcStr, "X06", "xNome", 1, 60, 0, t.xNome, "Razão Social ou Nome");
  // The word ISENTO must survive as it is; SomenteNumeros would strip it to nothing. Any other
  // registration loses its punctuation.
  campo(tcStr, "X07", "IE", 2, 14, 0, Trim(t.IE) == "ISENTO" ? t.IE : SomenteNumeros(t.IE),
        "Inscrição Estadual");
  campo(tcStr, "X08", "xEnder", 1, 60, 0, t.xEnder, "Endereço Completo");
  campo(tcStr, "X09", "xMun", 1, 60, 0, t.xMun, "Nome do Município");
  if (!Trim(t.UF).empty()) {
    campo(tcStr, "X10", "UF", 1, 2, 0, t.UF, "Sigla da UF");
    if (!SiglaUFValida(t.UF)) Gerador.wAlerta("X10", "UF", "Sigla da UF", "Conteúdo inválido");
  }
  Gerador.wGrupo("/transporta");
}

// Freight ICMS withheld by the issuer. Any amount, the CFOP or the municipality opens the group.
void TNFeW::GerarTranspRetTransp() {
  const TretTransp& r = NFe.Transp.retTransp;
  const rtl::Decimal zero;
  if (!(r.vServ > zero || r.vBCRet > zero || r.pICMSRet > zero || r.vICMSRet > zero ||
        !Trim(r.CFOP).empty() || r.cMunFG > 0))
    return;
  Gerador.wGrupo("retTransp", "X11");
  // From here on the fields are mandatory, so a group opened by the CFOP alone still states its
  // amounts as zero.
  valor("X12", "vServ", 1, r.vServ,
        "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do "
        "Serviço");
  valor("X13", "vBCRet", 1, r.vBCRet, "BC da Retenção do ICMS");
  pct2("X14", "pICMSRet", 1, r.pICMSRet, "Alíquota da Retenção");
  valor("X15", "vICMSRet", 1, r.vICMSRet, "Valor do ICMS Retido");
  campo(tcEsp, "X16", "CFOP", 4, 4, 1, SomenteNumeros(r.CFOP), "CFOP");
  campo(tcStr, "X17", "cMunFG", 7, 7, 1, std::to_string(r.cMunFG), "Código do Município FG");
  // An unset municipality is 0 and reaches this check as well, because the group may have been
  // opened by another field.
  if (!CodigoMunicipioValido(r.cMunFG))
    Gerador.wAlerta("X17", "cMunFG", "Código do Município FG", "Conteúdo inválido");
  Gerador.wGrupo("/retTransp");
}

void TNFeW::GerarTranspVeicTransp() {
  const TveicTransp& t = NFe.Transp.veicTransp;
  // The plate is mandatory inside the group, but a state or an RNTC alone also opens it.
  if (Trim(t.placa).empty() && Trim(t.UF).empty() && Trim(t.RNTC).empty()) return;
  Gerador.wGrupo("veicTransp", "X18");
  campo(tcStr, "X19", "placa", 6, 7, 1, t.placa, "Placa do Veículo");
  campo(tcStr, "X20", "UF", 2, 2, 0, t.UF, "Sigla da UF");
  if (!t.UF.empty() && !SiglaUFValida(t.UF))
    Gerador.wAlerta("X20", "UF", "Sigla da UF", "Conteúdo inválido");
  campo(tcStr, "X21", "RNTC", 1, 20, 0, t.RNTC, "Registro Nacional de Transportador de Carga (ANTT)");
  Gerador.wGrupo("/veicTransp");
}

void TNFeW::GerarTranspReboque() {
  const auto& lista = NFe.Transp.Reboque;
  // The limit is checked before the loop and does not cut it short: a sixth trailer is still
  // written.
  limite(lista.Count(), 5, "X22", "reboque", "Reboque");
  for (const auto& r : lista) {
    Gerador.wGrupo("reboque", "X22");
    campo(tcStr, "X23", "placa", 6, 7, 1, r.placa, "Placa do Veículo");
    campo(tcStr, "X24", "UF", 2, 2, 0, r.UF, "Sigla da UF");
    if (!r.UF.empty() && !SiglaUFValida(r.UF))
      Gerador.wAlerta("X24", "UF", "Sigla da UF", "Conteúdo inválido");
    campo(tcStr, "X25", "RNTC", 1, 20, 0, r.RNTC,
          "Registro Nacional de Transportador de Carga (ANTT)");
    Gerador.wGrupo("/reboque");
  }
}

// One vol group per entry, with its seals nested inside. An empty list writes nothing, so no
// presence test is needed.
void TNFeW::GerarTranspVol() {
  for (const auto& v : NFe.Transp.Vol) {
    Gerador.wGrupo("vol", "X26");
    campo(tcInt, "X27", "qVol", 1, 15, 1, std::int64_t{v.qVol}, "Quantidade de volumes transportados");
    campo(tcStr, "X28", "esp", 1, 60, 0, v.esp, "Espécie dos volumes transportados");
    campo(tcStr, "X29", "marca", 1, 60, 0, v.marca, "Marca dos volumes transportados");
    campo(tcStr, "X30", "nVol", 1, 60, 0, v.nVol, "Numeração dos volumes transportados");
    dec(tcDe3, "X31", "pesoL", 1, 15, 0, v.pesoL, "Peso Líquido (em kg)");
    dec(tcDe3, "X32", "pesoB", 1, 15, 0, v.pesoB, "Peso Bruto (em kg)");
    // Each seal gets its own lacres group: three seals on one volume give three groups with one
    // nLacre each, and not one group with three numbers.
    for (const auto& l : v.Lacres) {
      Gerador.wGrupo("lacres", "X33");
      campo(tcStr, "X34", "nLacre", 1, 60, 1, l.nLacre, "Número dos Lacres");
      Gerador.wGrupo("/lacres");
    }
    Gerador.wGrupo("/vol");
  }
}

// ---- billing and payment -------------------------------------------------------------

void TNFeW::GerarCobr() {
  const TFat& f = NFe.Cobr.Fat;
  const rtl::Decimal zero;
  // cobr is opened by an invoice or by at least one instalment. The invoice half of the test is
  // repeated in GerarCobrFat, since instalments alone may have opened the group; change both
  // together, or an empty cobr could be written.
  if (Trim(f.nFat).empty() && !(f.vOrig > zero || f.vDesc > zero || f.vLiq > zero) &&
      NFe.Cobr.Dup.empty())
    return;
  Gerador.wGrupo("cobr", "Y01");
  GerarCobrFat();
  GerarCobrDup();
  Gerador.wGrupo("/cobr");
}

void TNFeW::GerarCobrFat() {
  const TFat& f = NFe.Cobr.Fat;
  const rtl::Decimal zero;
  if (Trim(f.nFat).empty() && !(f.vOrig > zero || f.vDesc > zero || f.vLiq > zero)) return;
  // Forcing the amounts takes both the option and layout 4.00. With vOrig and vLiq at 500 and
  // vDesc at 0, the zero discount is then mandatory; with the option off it is merely optional.
  const int occ = Opcoes.CamposFatObrigatorios && versao() >= 4.00 ? 1 : 0;
  Gerador.wGrupo("fat", "Y02");
  // nFat is optional in every layout and an empty one is refused: only the amounts
  // are forced.
  campo(tcStr, "Y03", "nFat", 1, 60, Trim(f.nFat).empty() ? 0 : occ, f.nFat, "Número da fatura");
  valor("Y04", "vOrig", occ, f.vOrig, "Valor Original da Fatura");
  valor("Y05", "vDesc", occ, f.vDesc, "Valor do desconto");
  valor("Y06", "vLiq", occ, f.vLiq, "Valor Líquido da Fatura");
  Gerador.wGrupo("/fat");
}

// Instalments go out in list order and are neither sorted nor compared with the invoice total
// here.
void TNFeW::GerarCobrDup() {
  const auto& lista = NFe.Cobr.Dup;
  // Number and due date become mandatory from 4.00. The amount is mandatory in every layout.
  const int occ = versao() >= 4.00 ? 1 : 0;
  for (const auto& d : lista) {
    Gerador.wGrupo("dup", "Y07");
    campo(tcStr, "Y08", "nDup", 1, 60, occ, d.nDup, "Número da duplicata");
    campo(tcDat, "Y09", "dVenc", 10, 10, occ, d.dVenc, "Data de vencimento");
    valor("Y10", "vDup", 1, d.vDup, "Valor da duplicata");
    Gerador.wGrupo("/dup");
  }
  limite(lista.Count(), 120, "Y07", "dup", "Numero do item");
}

// The wrapping differs by layout, the content of a payment hardly does. From 4.00 a single pag
// holds one detPag per payment plus the change; before that pag itself repeats. Two payments thus
// give one pag with two detPag, or two pag groups.
void TNFeW::GerarPag() {
  const bool v4 = versao() >= 4.00;
  // Writes the inside of one payment without its enclosing tag, which lets both layouts share it.
  // The caller must have opened detPag or pag and must close it afterwards.
  auto pagamento = [&](const TpagCollectionItem& p) {
    if (v4)
      campo(tcStr, "YA01b", "indPag", 1, 1, 0, IndicadorPagamentoToStr(p.indPag),
            "Indicador da forma de pagamento");
    campo(tcStr, "YA02", "tPag", 2, 2, 1, FormaPagamentoToStr(p.tPag), "Forma de Pagamento");
    if (v4) campo(tcStr, "YA02a", "xPag", 2, 60, 0, p.xPag, "Descrição da forma de Pagamento");
    valor("YA03", "vPag", 1, p.vPag, "Valor do Pagamento");
    // The integration type is the presence flag of the card data: with tiNaoInformado the CNPJ,
    // brand and authorisation are not written, even if filled.
    if (p.tpIntegra != tiNaoInformado) {
      Gerador.wGrupo("card", "YA04");
      campo(tcStr, "YA04a", "tpIntegra", 1, 1, 1, TpIntegraToStr(p.tpIntegra),
            "Tipo de Integração para pagamento");
      campo(tcStr, "YA05", "CNPJ", 14, 14, 0, p.CNPJ, "CNPJ(MF)");
      campo(tcStr, "YA06", "tBand", 2, 2, 0, BandeiraCartaoToStr(p.tBand),
            "Bandeira da Operadora de Cartão");
      campo(tcStr, "YA07", "cAut", 1, 20, 0, p.cAut, "Número da Autorização");
      Gerador.wGrupo("/card");
    }
  };
  if (v4) {
    // pag is opened before the loop, so from 4.00 it is present even when the payment list is
    // empty.
    Gerador.wGrupo("pag", "YA01");
    for (const auto& p : NFe.pag) {
      Gerador.wGrupo("detPag", "YA01a");
      pagamento(p);
      Gerador.wGrupo("/detPag");
    }
    // The change belongs to the whole note and not to one payment, so it is stored on the
    // collection and written once after the loop. The older branch does not write it.
    valor("YA09", "vTroco", 0, NFe.pag.vTroco, "Valor do troco");
    Gerador.wGrupo("/pag");
  } else {
    for (const auto& p : NFe.pag) {
      Gerador.wGrupo("pag", "YA01");
      pagamento(p);
      Gerador.wGrupo("/pag");
    }
  }
  limite(NFe.pag.Count(), 100, "YA01", "pag", "");
}

void TNFeW::GerarInfIntermed() {
  const TinfIntermed& i = NFe.infIntermed;
  // The trimmed values are joined to test both at once. Either one opens the group, and both
  // fields are mandatory inside it.
  if ((Trim(i.CNPJ) + Trim(i.idCadIntTran)).empty()) return;
  Gerador.wGrupo("infIntermed", "YB01");
  campo(tcStr, "YB02", "CNPJ", 14, 14, 1, i.CNPJ, "CNPJ do Intermediador da Transação");
  campo(tcStr, "YB03", "idCadIntTran", 2, 60, 1, i.idCadIntTran,
        "Nome do usuário ou identificação do perfil do vendedor no site do intermediador");
  Gerador.wGrupo("/infIntermed");
}

// ---- additional information and the remaining groups ----------------------------------

void TNFeW::GerarInfAdic() {
  const TInfAdic& a = NFe.InfAdic;
  // Two texts and three lists decide together, so a note whose only content is one procRef still
  // gets its infAdic.
  if (Trim(a.infAdFisco).empty() && Trim(a.infCpl).empty() && a.obsCont.empty() &&
      a.obsFisco.empty() && a.procRef.empty())
    return;
  Gerador.wGrupo("infAdic", "Z01");
  campo(tcStr, "Z02", "infAdFisco", 1, 2000, 0, a.infAdFisco,
        "Informações adicionais de interesse do Fisco");
  campo(tcStr, "Z03", "infCpl", 1, 5000, 0, a.infCpl,
        "Informações complementares de interesse do contribuinte");
  GerarInfAdicObs(a.obsCont, false);
  GerarInfAdicObs(a.obsFisco, true);
  GerarInfAdicProcRef();
  Gerador.wGrupo("/infAdic");
}

// Serves both observation lists, which share a structure and differ in tag, ids and the trimming
// of the attribute. The flag must match the list passed, because nothing in the collection tells
// the two apart.
void TNFeW::GerarInfAdicObs(const TobsContCollection& lista, bool fisco) {
  const char* tag = fisco ? "obsFisco" : "obsCont";
  const char* idGrupo = fisco ? "Z07" : "Z04";
  const char* idCampo = fisco ? "Z08" : "Z05";
  limite(lista.Count(), 10, idGrupo, tag,
         fisco ? "Observações de interesse do fisco" : "Observações de interesse do contribuite");
  for (const auto& o : lista) {
    // The tax authority's field name is trimmed before writing, the taxpayer's is kept as typed.
    // Both are measured after trimming below.
    const std::string atributo = fisco ? Trim(o.xCampo) : o.xCampo;
    // The name becomes part of the opening tag, so it must be escaped: a quote or an ampersand in
    // it would otherwise break the XML. The closing tag further down takes the bare name without
    // the attribute.
    Gerador.wGrupo(std::string(tag) + " xCampo=\"" + EscaparTextoXML(atributo) + "\"", idGrupo);
    const std::string aparado = Trim(o.xCampo);
    // At most 20 after trimming: 20 passes, 21 raises the alert. The text has already been written
    // in full, as nothing is truncated here.
    if (aparado.size() > 20)
      Gerador.wAlerta(idCampo, "xCampo", "Identificação do Campo",
                      "Tamanho maior que o máximo permitido");
    if (aparado.empty())
      Gerador.wAlerta(idCampo, "xCampo", "Identificação do Campo", "Nenhum valor informado");
    campo(tcStr, fisco ? "Z09" : "Z06", "xTexto", 1, 60, 1, o.xTexto, "Conteúdo do Campo");
    Gerador.wGrupo(std::string("/") + tag);
  }
}

// One group per referenced process. The type of act is considered only when the process comes from
// the tax authority (ipSEFAZ), so a tpAto stored with another origin is ignored.
void TNFeW::GerarInfAdicProcRef() {
  const auto& lista = NFe.InfAdic.procRef;
  for (const auto& p : lista) {
    Gerador.wGrupo("procRef", "Z10");
    campo(tcStr, "Z11", "nProc", 1, 60, 1, p.nProc, "Identificador do processo ou ato concessório");
    campo(tcStr, "Z12", "indProc", 1, 1, 1, IndicadorProcessoToStr(p.indProc),
          "Indicador da origem do processo");
    // The act's type came with layout 4.00.
    if (p.indProc == ipSEFAZ && versao() >= 4.00)
      campo(tcStr, "Z13", "tpAto", 2, 2, 0, TpAtoToStr(p.tpAto), "Tipo do Ato Concessório");
    Gerador.wGrupo("/procRef");
  }
  limite(lista.Count(), 100, "Z10", "procRef", "");
}

// The two layouts use different source fields and not just different tags: UFembarq and xLocEmbarq
// before 3.10, UFSaidaPais and xLocExporta from then on. A document moved to another layout needs
// the matching pair filled, or the group disappears.
void TNFeW::GerarExporta() {
  const TExporta& e = NFe.exporta;
  const char* descUF = "Sigla da UF onde ocorrerá o embarque dos produtos";
  const char* descLocal = "Local onde ocorrerá o embarque dos produtos";
  if (versao() < 3.10) {
    if ((Trim(e.UFembarq) + Trim(e.xLocEmbarq)).empty()) return;
    Gerador.wGrupo("exporta", "ZA01");
    campo(tcStr, "ZA02", "UFEmbarq", 2, 2, 1, e.UFembarq, descUF);
    if (!SiglaUFValida(e.UFembarq)) Gerador.wAlerta("ZA02", "UFEmbarq", descUF, "Conteúdo inválido");
    campo(tcStr, "ZA03", "xLocEmbarq", 1, 60, 1, e.xLocEmbarq, descLocal);
  } else {
    // The dispatch place does not count in this test: it is an optional addition to an export that
    // already has a state or a location.
    if ((Trim(e.UFSaidaPais) + Trim(e.xLocExporta)).empty()) return;
    Gerador.wGrupo("exporta", "ZA01");
    campo(tcStr, "ZA02", "UFSaidaPais", 2, 2, 1, e.UFSaidaPais, descUF);
    if (!SiglaUFValida(e.UFSaidaPais))
      Gerador.wAlerta("ZA02", "UFSaidaPais", descUF, "Conteúdo inválido");
    campo(tcStr, "ZA03", "xLocExporta", 1, 60, 1, e.xLocExporta, descLocal);
    campo(tcStr, "ZA04", "xLocDespacho", 1, 60, 0, e.xLocDespacho, "Local de Despacho");
  }
  Gerador.wGrupo("/exporta");
}

void TNFeW::GerarCompra() {
  const TCompra& c = NFe.compra;
  // Commitment note, order and contract are independent, so any one of them opens the group and
  // the others may stay out.
  if ((Trim(c.xNEmp) + Trim(c.xPed) + Trim(c.xCont)).empty()) return;
  Gerador.wGrupo("compra", "ZB01");
  campo(tcStr, "ZB02", "xNEmp", 1, 22, 0, c.xNEmp, "Nota de Empenho");
  campo(tcStr, "ZB03", "xPed", 1, 60, 0, c.xPed, "Pedido");
  campo(tcStr, "ZB04", "xCont", 1, 60, 0, c.xCont, "Contrato");
  Gerador.wGrupo("/compra");
}

void TNFeW::GerarCana() {
  const TCana& c = NFe.cana;
  // The totals are not part of the test: without harvest, reference, deliveries or deductions, a
  // stored qTotMes alone does not open the group.
  if (Trim(c.safra).empty() && Trim(c.ref).empty() && c.fordia.empty() && c.deduc.empty()) return;
  Gerador.wGrupo("cana", "ZC01");
  campo(tcStr, "ZC02", "safra", 4, 9, 0, c.safra, "Identificação da safra");
  campo(tcStr, "ZC03", "ref", 4, 9, 0, c.ref, "Mês e ano de referência");
  // One entry per day of the month, hence 31. The day comes from the entry itself and not from its
  // position, and repeated days are not merged.
  limite(c.fordia.Count(), 31, "ZC04", "forDia", "Grupo de Fornecimento diário de cana");
  for (const auto& f : c.fordia) {
    Gerador.wGrupo("forDia dia=\"" + std::to_string(f.dia) + "\"", "ZC04");
    dec(tcDe10, "ZC06", "qtde", 11, 21, 1, f.qtde, "Quantidade");
    Gerador.wGrupo("/forDia");
  }
  // The monthly, earlier and overall quantities are written as stored, without being compared with
  // the daily entries above. The same holds for the supply values and the deductions that close
  // the group.
  campo(tcDe10, "ZC07", "qTotMes", 1, 21, 1, c.qTotMes, "Quantidade Total do Mês");
  campo(tcDe10, "ZC08", "qTotAnt", 1, 21, 1, c.qTotAnt, "Quantidade Total Anterior");
  campo(tcDe10, "ZC09", "qTotGer", 1, 21, 1, c.qTotGer, "Quantidade Total Geral");
  limite(c.deduc.Count(), 10, "ZC10", "deduc", "Grupo de Deduções – Taxas e Contribuições");
  for (const auto& d : c.deduc) {
    Gerador.wGrupo("deduc", "ZC10");
    campo(tcStr, "ZC11", "xDed", 1, 60, 1, d.xDed, "Descrição da Dedução");
    valor("ZC12", "vDed", 1, d.vDed, "Valor da Dedução");
    Gerador.wGrupo("/deduc");
  }
  valor("ZC13", "vFor", 1, c.vFor, "Valor dos Fornecimentos");
  valor("ZC14", "vTotDed", 1, c.vTotDed, "Valor Total da Dedução");
  valor("ZC15", "vLiqFor", 1, c.vLiqFor, "Valor Líquido dos Fornecimentos");
  Gerador.wGrupo("/cana");
}

void TNFeW::GerarInfRespTec() {
  const TinfRespTec& r = NFe.infRespTec;
  // The CNPJ is the presence flag: without it the contact, email and phone are dropped too.
  if (r.CNPJ.empty()) return;
  Gerador.wGrupo("infRespTec", "#081");
  Gerador.wCampoCNPJ("#082", r.CNPJ, 1058, true);
  campo(tcStr, "#083", "xContato", 2, 60, 1, r.xContato, "Nome do Contato");
  campo(tcStr, "#084", "email", 6, 60, 1, r.email, "Endereço de Email");
  campo(tcStr, "#085", "fone", 7, 12, 1, r.fone, "Telefone");
  // Identifier and hash go out together or not at all. Both come from the writer's own settings,
  // not from the note, so they have to be set before writing.
  if (IdCSRT != 0 && !CSRT.empty()) {
    campo(tcInt, "#086", "idCSRT", 2, 2, 1, std::int64_t{IdCSRT},
          "Identificador CSRT - Código de Segurança do Responsável Técnico");
    // The hash combines the secret with this note's access key, so FChaveNFe must already hold the
    // final key. The secret itself is not written, only the result.
    campo(tcStr, "#087", "hashCSRT", 28, 28, 1, CalcularHashCSRT(CSRT, FChaveNFe),
          "Hash do CSRT - Código de Segurança do Responsável Técnico");
  }
  Gerador.wGrupo("/infRespTec");
}

}  // namespace fiscal
