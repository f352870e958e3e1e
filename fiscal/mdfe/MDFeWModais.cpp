// The modal groups of infModal: road (with the transport agency's registry, toll
// vouchers, contractors and freight payments), air, water and rail.
#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/mdfe/MDFeW.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal::mdfe {

// Road modal, where the layout decides both the position and the source of the carrier data. In
// 3.00 RNTRC, CIOT and toll vouchers sit inside infANTT, ahead of the vehicles, and are read from
// rodo.infANTT; in 1.00 they are read from rodo itself, with the vouchers after the trailers. Data
// filled in the place of the other layout is not written.
void TMDFeW::GerarRodo() {
  const Trodo& r = MDFe.rodo;
  // A name with a leading slash closes the group, so an early return between the two calls would
  // leave the element open.
  Gerador.wGrupo("rodo", "#01");
  if (v3()) {
    GerarInfANTT();
  } else {
    campo(tcStr, "#02", "RNTRC", 8, 8, 0, SomenteNumeros(r.RNTRC),
          "Registro Nacional de Transportadores Rodoviários de Carga");
    campo(tcStr, "#03", "CIOT", 12, 12, 0, r.CIOT, "Código Identificador da Operação de Transporte");
  }
  GerarVeicTracao();
  GerarVeicReboque();
  // The same group writer serves both layouts; false leaves out the fields that exist only in
  // 3.00.
  if (!v3()) GerarValePed(r.valePed, false);
  campo(tcStr, "#45", "codAgPorto", 1, 16, 0, r.codAgPorto, "Código de Agendamento no Porto");
  if (v3()) {
    for (const auto& l : r.lacRodo) {
      Gerador.wGrupo("lacRodo", "#57");
      campo(tcStr, "#58", "nLacre", 1, 20, 1, l.nLacre, "Número dos Lacres");
      Gerador.wGrupo("/lacRodo");
    }
    // The count is checked after the loop, so the seals above the limit are still written and the
    // check only reports them. The other lists here follow the same pattern.
    limite(r.lacRodo.Count(), 990, "#57", "lacRodo");
  }
  Gerador.wGrupo("/rodo");
}

// Reached only for layout 3.00. Reads rodo.infANTT alone and keeps the element order: registry,
// CIOT list, vouchers, contractors, payments.
void TMDFeW::GerarInfANTT() {
  const TinfANTT& a = MDFe.rodo.infANTT;
  // Avoids an empty infANTT element. The vouchers count through their disp list, so a
  // categCombVeic filled on its own does not open the group.
  if (a.RNTRC.empty() && a.infCIOT.empty() && a.valePed.disp.empty() && a.infContratante.empty() &&
      a.infPag.empty())
    return;
  Gerador.wGrupo("infANTT", "#02");
  campo(tcStr, "#02", "RNTRC", 8, 8, 0, SomenteNumeros(a.RNTRC),
        "Registro Nacional de Transportadores Rodoviários de Carga");
  for (const auto& c : a.infCIOT) {
    Gerador.wGrupo("infCIOT", "#04");
    campo(tcStr, "#05", "CIOT", 12, 12, 0, c.CIOT, "Código Identificador da Operação de Transporte");
    // One stored value may be either document, hence the two ids, one for each possible element.
    Gerador.wCampoCNPJCPF("#06", "#07", c.CNPJCPF, true, true);
    Gerador.wGrupo("/infCIOT");
  }
  limite(a.infCIOT.Count(), 990, "#04", "infCIOT");
  GerarValePed(a.valePed, true);
  GerarInfContratante();
  GerarInfPag();
  Gerador.wGrupo("/infANTT");
}

// The caller chooses the source: rodo.valePed in layout 1.00, rodo.infANTT.valePed in 3.00.
// Without vouchers nothing is written, not even the vehicle combination category.
void TMDFeW::GerarValePed(const TvalePed& v, bool layout3) {
  if (v.disp.empty()) return;
  Gerador.wGrupo("valePed", "#23");
  for (const auto& d : v.disp) {
    Gerador.wGrupo("disp", "#24");
    campo(tcStr, "#25", "CNPJForn", 14, 14, 1, d.CNPJForn,
          "CNPJ da empresa fornecedora do Vale-Pedágio");
    // CNPJPg may hold either document and in 3.00 its length picks the element: 14 characters go
    // to CNPJPg, and any other length, such as the 11 of a CPF or an empty value, goes to CPFPg.
    // Layout 1.00 uses CNPJPg whatever the length.
    if (!layout3 || d.CNPJPg.size() == 14)
      campo(tcStr, "#26", "CNPJPg", 14, 14, 0, d.CNPJPg,
            "CNPJ do responsável pelo pagamento do Vale-Pedágio");
    else
      campo(tcStr, "#26", "CPFPg", 11, 11, 0, d.CNPJPg,
            "CNPJ do responsável pelo pagamento do Vale-Pedágio");
    campo(tcStr, "#27", "nCompra", 1, 20, 0, d.nCompra, "Número do comprovante de compra");
    if (layout3) {
      dec(tcDe2, "#20", "vValePed", 1, 15, 1, d.vValePed, "Valor do Vale-Pedagio");
      campo(tcStr, "#", "tpValePed", 1, 2, 0, TpValePedToStr(d.tpValePed), "Tipo de Vale Pedágio");
    }
    Gerador.wGrupo("/disp");
  }
  limite(v.disp.Count(), 990, "#24", "disp");
  // Belongs to the whole valePed group, so it is written once, after the last disp.
  if (layout3)
    campo(tcStr, "#", "categCombVeic", 1, 2, 0, CategCombVeicToStr(v.categCombVeic),
          "Categoria de Combinação Veicular");
  Gerador.wGrupo("/valePed");
}

void TMDFeW::GerarInfContratante() {
  const auto& lista = MDFe.rodo.infANTT.infContratante;
  for (const auto& c : lista) {
    Gerador.wGrupo("infContratante", "#15");
    campo(tcStr, "#", "xNome", 2, 60, 0, c.xNome, "Razão Social ou Nome");
    // A foreign identifier wins over CNPJCPF: when both are filled, only idEstrangeiro is written.
    if (!c.idEstrangeiro.empty())
      campo(tcStr, "#", "idEstrangeiro", 2, 20, 0, c.idEstrangeiro, "***");
    else
      Gerador.wCampoCNPJCPF("#16", "#17", c.CNPJCPF, true, true);
    // The contract needs both its number and a nonzero value; a number with a value of zero leaves
    // the whole infContrato group out, without an alert from here.
    if (!c.infContrato.NroContrato.empty() && !c.infContrato.vContratoGlobal.isZero()) {
      Gerador.wGrupo("infContrato", "#22");
      campo(tcStr, "#23", "NroContrato", 1, 20, 1, c.infContrato.NroContrato,
            "Numero do Contrato do Transportador");
      dec(tcDe2, "#24", "vContratoGlobal", 1, 15, 1, c.infContrato.vContratoGlobal,
          "Valor Global do Contrato");
      Gerador.wGrupo("/infContrato");
    }
    Gerador.wGrupo("/infContratante");
  }
  limite(lista.Count(), 990, "#15", "infContratante");
}

// A free function because the payment events write the same group and have only a field writer,
// not a TMDFeW. The local lambdas stand in for the class helpers, with "#" as the id of each
// field.
void GerarGrupoInfPag(TGerador& g, const TinfPagCollectionItem& p, bool altoDesempenho) {
  auto campo = [&g](TfscTipoCampo tipo, const char* tag, int min, int max, int occ, const Variant& v,
                    const char* descricao = "") { g.wCampo(tipo, "#", tag, min, max, occ, v, descricao); };
  auto dec = [&g](const char* tag, int occ, rtl::Decimal v, const char* descricao) {
    g.wCampo(tcDe2, "#", tag, 1, 15, occ, v.plain(4), descricao);
  };
  // Reports without cutting: 990 entries pass, while 991 are all written and raise one alert.
  auto limite = [&g](std::size_t n, const char* tag) {
    if (n > 990)
      g.wAlerta("#", tag, "", "Número de ocorrências maior que o máximo permitido - Máximo 990");
  };
  g.wGrupo("infPag", "#");
  campo(tcStr, "xNome", 2, 60, 0, p.xNome, "Razão Social ou Nome");
  // Same precedence as for the contractors: the foreign identifier replaces CNPJ or CPF.
  if (!p.idEstrangeiro.empty())
    campo(tcStr, "idEstrangeiro", 2, 20, 0, p.idEstrangeiro, "Identificação do Estrangeiro");
  else
    g.wCampoCNPJCPF("#", "#", p.CNPJCPF, true, true);
  for (const auto& c : p.Comp) {
    g.wGrupo("Comp", "#");
    campo(tcStr, "tpComp", 2, 2, 1, TpCompToStr(c.tpComp), "Tipo de Componente de Pagamento do Frete");
    dec("vComp", 1, c.vComp, "Valor do Componente de Pagamento do Frete");
    campo(tcStr, "xComp", 2, 60, 0, c.xComp, "Descrição do Componente de Pagamento do Frete (Outros)");
    g.wGrupo("/Comp");
  }
  limite(p.Comp.Count(), "Comp");
  dec("vContrato", 1, p.vContrato, "Valor do Contrato");
  // Left to the caller, since the events have no such element: GerarInfPag passes true.
  if (altoDesempenho) campo(tcStr, "indAltoDesemp", 1, 1, 0, IndAltoDesempToStr(p.indAltoDesemp));
  campo(tcStr, "indPag", 1, 1, 1, IndPagToStr(p.indPag), "Indicador da forma de pagamento");
  dec("vAdiant", 0, p.vAdiant, "Valor do Adiantamento");
  // Written only for yes, with the fixed value 1. Any other setting omits the element instead of
  // writing a "no" value.
  if (p.indAntecipaAdiant == tiSim) campo(tcStr, "indAntecipaAdiant", 1, 1, 1, std::string("1"));
  // Installments belong to payment in installments only. With another indPag, the entries left in
  // infPrazo are neither written nor counted.
  if (p.indPag == ipPrazo) {
    for (const auto& q : p.infPrazo) {
      g.wGrupo("infPrazo", "#");
      // The number is padded with zeros to fill the fixed width of three: installment 1 becomes
      // 001.
      campo(tcStr, "nParcela", 3, 3, 1, IntToStrZeros(q.nParcela, 3), "Numero da Parcela");
      campo(tcDat, "dVenc", 10, 10, 1, q.dVenc, "Data de vencimento");
      dec("vParcela", 1, q.vParcela, "Valor da Parcela");
      g.wGrupo("/infPrazo");
    }
    limite(p.infPrazo.Count(), "infPrazo");
  }
  campo(tcStr, "tpAntecip", 1, 1, 0, TpAntecipToStr(p.tpAntecip), "Tipo de Permissão de Antecipação das parcelas");
  // The group is always opened and takes exactly one form: PIX first, then CNPJIPEF, then bank and
  // branch. With PIX and a bank both filled, only PIX is written; with nothing filled, the bank
  // fields are still sent to the field writer.
  g.wGrupo("infBanc", "#");
  if (!p.infBanc.PIX.empty()) {
    campo(tcStr, "PIX", 2, 60, 1, p.infBanc.PIX, "Chave PIX");
  } else if (!p.infBanc.CNPJIPEF.empty()) {
    campo(tcStr, "CNPJIPEF", 14, 14, 1, p.infBanc.CNPJIPEF, "CNPJ da Instituição de pagamento Eletrônico do Frete");
  } else {
    campo(tcStr, "codBanco", 3, 5, 1, p.infBanc.codBanco, "Código do Banco");
    campo(tcStr, "codAgencia", 1, 10, 1, p.infBanc.codAgencia, "Código da Agência");
  }
  g.wGrupo("/infBanc");
  g.wGrupo("/infPag");
}

// Last part of infANTT. The limit here counts payments; the components and installments inside
// each one are checked by GerarGrupoInfPag.
void TMDFeW::GerarInfPag() {
  const auto& lista = MDFe.rodo.infANTT.infPag;
  for (const auto& p : lista) GerarGrupoInfPag(Gerador, p, true);
  limite(lista.Count(), 990, "#", "infPag");
}

// An empty UF is accepted for a vehicle. A filled one that fails the check is written all the same
// and raises an alert.
void TMDFeW::GerarUFVeiculo(const char* id, const std::string& uf) {
  campo(tcStr, id, "UF", 2, 2, 0, uf, "Código do UF (Unidade da Federação)");
  if (!uf.empty() && !SiglaUFValida(uf))
    Gerador.wAlerta(id, "UF", "Sigla da UF", "Conteúdo inválido");
}

// Shared by the tractor and the trailers. The field ids come as parameters because the two groups
// number them differently: #11 to #17 for the tractor, #31 to #37 for a trailer.
void TMDFeW::GerarProp(const Tprop& p, const char* idCNPJ, const char* idCPF, const char* idRNTRC,
                       const char* idNome, const char* idIE, const char* idUF, const char* idTp) {
  // The owner is left out when document, registry and name are all empty; IE, UF or tpProp alone
  // do not open the group. Once it opens, the UF is checked even when empty, unlike in
  // GerarUFVeiculo.
  if (p.CNPJCPF.empty() && p.RNTRC.empty() && p.xNome.empty()) return;
  Gerador.wGrupo("prop", idCNPJ);
  Gerador.wCampoCNPJCPF(idCNPJ, idCPF, p.CNPJCPF, true, true);
  campo(tcStr, idRNTRC, "RNTRC", 8, 8, 1, SomenteNumeros(p.RNTRC),
        "Registro Nacional de Transportadores Rodoviários de Carga");
  campo(tcStr, idNome, "xNome", 2, 60, 1, p.xNome, "Razão Social ou Nome");
  // Three cases: an empty IE is sent with minimum length 0, the exact word ISENTO is kept because
  // a digits filter would erase it, and the rest is reduced to digits with a minimum of 2.
  if (p.IE.empty())
    campo(tcStr, idIE, "IE", 0, 14, 1, std::string(), "Inscrição Estadual");
  else if (p.IE == "ISENTO")
    campo(tcStr, idIE, "IE", 0, 14, 1, p.IE, "Inscrição Estadual");
  else
    campo(tcStr, idIE, "IE", 2, 14, 1, SomenteNumeros(p.IE), "Inscrição Estadual");
  // Optional check, made on the IE as stored, not on the filtered text, together with the owner's
  // UF.
  if (Opcoes.ValidarInscricoes && !p.IE.empty() && !InscricaoEstadualValida(p.IE, p.UF))
    Gerador.wAlerta(idIE, "IE", "Inscrição Estadual", "Conteúdo inválido");
  campo(tcStr, idUF, "UF", 2, 2, 1, p.UF, "Código do UF (Unidade da Federação)");
  if (!SiglaUFValida(p.UF)) Gerador.wAlerta(idUF, "UF", "Sigla da UF", "Conteúdo inválido");
  campo(tcStr, idTp, "tpProp", 1, 1, 1, TipoProprietarioToStr(p.tpProp), "Tipo de Proprietário");
  Gerador.wGrupo("/prop");
}

void TMDFeW::GerarVeicTracao() {
  const TveicTracao& v = MDFe.rodo.veicTracao;
  Gerador.wGrupo("veicTracao", "#04");
  campo(tcStr, "#05", "cInt", 1, 10, 0, v.cInt, "Código interno do veículo");
  campo(tcStr, "#06", "placa", 1, 7, 1, v.placa, "Placa do Veículo");
  campo(tcStr, "#06a", "RENAVAM", 9, 11, 0, v.RENAVAM, "RENAVAM");
  inteiro("#07", "tara", 1, 6, 1, v.tara, "Tara em KG");
  // An optional value: unset omits the element, while a zero that was set is still passed on. For
  // trailers capKG is a plain number and is always sent.
  if (v.capKG) inteiro("#08", "capKG", 1, 6, 1, *v.capKG, "Capacidade em KG");
  inteiro("#09", "capM3", 1, 3, 0, v.capM3, "Capacidade em m3");
  GerarProp(v.prop, "#11", "#12", "#13", "#14", "#15", "#16", "#17");
  for (const auto& c : v.condutor) {
    Gerador.wGrupo("condutor", "#18");
    campo(tcStr, "#19", "xNome", 2, 60, 1, c.xNome, "Razão Social ou Nome");
    campo(tcStr, "#20", "CPF", 11, 11, 1, c.CPF, "CPF");
    Gerador.wGrupo("/condutor");
  }
  limite(v.condutor.Count(), 10, "#18", "condutor");
  campo(tcStr, "#21", "tpRod", 2, 2, 1, TipoRodadoToStr(v.tpRod), "Tipo de Rodado");
  campo(tcStr, "#22", "tpCar", 2, 2, 1, TipoCarroceriaToStr(v.tpCar), "Tipo de Carroceria");
  GerarUFVeiculo("#23", v.UF);
  Gerador.wGrupo("/veicTracao");
}

void TMDFeW::GerarVeicReboque() {
  const auto& lista = MDFe.rodo.veicReboque;
  // An empty list writes no veicReboque, so a tractor without trailers needs no special case.
  for (const auto& v : lista) {
    Gerador.wGrupo("veicReboque", "#24");
    campo(tcStr, "#25", "cInt", 1, 10, 0, v.cInt, "Código interno do veículo");
    campo(tcStr, "#26", "placa", 1, 7, 1, v.placa, "Placa do Veículo");
    campo(tcStr, "#26a", "RENAVAM", 9, 11, 0, v.RENAVAM, "RENAVAM");
    inteiro("#27", "tara", 1, 6, 1, v.tara, "Tara em KG");
    inteiro("#28", "capKG", 1, 6, 1, v.capKG, "Capacidade em KG");
    inteiro("#29", "capM3", 1, 3, 0, v.capM3, "Capacidade em m3");
    GerarProp(v.prop, "#31", "#32", "#33", "#34", "#35", "#36", "#37");
    campo(tcStr, "#38", "tpCar", 2, 2, 1, TipoCarroceriaToStr(v.tpCar), "Tipo de Carroceria");
    GerarUFVeiculo("#39", v.UF);
    Gerador.wGrupo("/veicReboque");
  }
  limite(lista.Count(), 3, "#15", "veicReboque");
}

void TMDFeW::GerarAereo() {
  const Taereo& a = MDFe.aereo;
  Gerador.wGrupo("aereo", "#01");
  campo(tcStr, "#02", "nac", 1, 4, 1, a.nac, "Marca da Nacionalidade da Aeronave");
  campo(tcStr, "#03", "matr", 1, 6, 1, a.matr, "Marca da Matricula da Aeronave");
  campo(tcStr, "#04", "nVoo", 5, 9, 1, a.nVoo, "Número do Vôo");
  campo(tcStr, "#05", "cAerEmb", 3, 4, 1, a.cAerEmb, "Aeródromo de Embarque");
  campo(tcStr, "#06", "cAerDes", 3, 4, 1, a.cAerDes, "Aeródromo de Destino");
  campo(tcDat, "#07", "dVoo", 10, 10, 0, a.dVoo, "Data do Vôo");
  Gerador.wGrupo("/aereo");
}

// Both layouts share most of the group; 3.00 identifies the ship by irin instead of the agency's
// CNPJ and adds the fields under the v3() tests.
void TMDFeW::GerarAquav() {
  const Taquav& a = MDFe.aquav;
  Gerador.wGrupo("aquav", "#01");
  if (v3())
    campo(tcStr, "#03", "irin", 1, 10, 1, a.irin, "Irin do navio sempre deverá ser informado");
  else
    campo(tcStr, "#02", "CNPJAgeNav", 14, 14, 1, a.CNPJAgeNav, "CNPJ da Agência de Navegação");
  campo(tcStr, "#04", "tpEmb", 2, 2, 1, a.tpEmb, "Tipo de Embarcação");
  campo(tcStr, "#05", "cEmbar", 1, 10, 1, a.cEmbar, "Código da Embarcação");
  campo(tcStr, "#06", "xEmbar", 1, 60, 1, a.xEmbar, "Nome da Embarcação");
  // The element is nViag although the member is nViagem.
  campo(tcStr, "#07", "nViag", 1, 10, 1, a.nViagem, "Número da Viagem");
  campo(tcStr, "#08", "cPrtEmb", 1, 5, 1, a.cPrtEmb, "Código do Porto de Embarque");
  campo(tcStr, "#09", "cPrtDest", 1, 5, 1, a.cPrtDest, "Código do Porto de Destino");
  if (v3()) {
    campo(tcStr, "#10", "prtTrans", 1, 60, 0, a.prtTrans, "Porto de Transbordo");
    campo(tcStr, "#11", "tpNav", 1, 1, 0, TipoNavegacaoToStr(a.tpNav), "Tipo de Navegação");
  }
  for (const auto& t : a.infTermCarreg) {
    Gerador.wGrupo("infTermCarreg", "#12");
    campo(tcStr, "#13", "cTermCarreg", 1, 8, 1, t.cTermCarreg, "Código do Terminal de Carregamento");
    campo(tcStr, "#13", "xTermCarreg", 1, 60, 1, t.xTermCarreg, "Nome do Terminal de Carregamento");
    Gerador.wGrupo("/infTermCarreg");
  }
  limite(a.infTermCarreg.Count(), 5, "#12", "infTermCarreg");
  for (const auto& t : a.infTermDescarreg) {
    Gerador.wGrupo("infTermDescarreg", "#14");
    campo(tcStr, "#15", "cTermDescarreg", 1, 8, 1, t.cTermDescarreg,
          "Código do Terminal de Descarregamento");
    campo(tcStr, "#15", "xTermDescarreg", 1, 60, 1, t.xTermDescarreg,
          "Nome do Terminal de Descarregamento");
    Gerador.wGrupo("/infTermDescarreg");
  }
  limite(a.infTermDescarreg.Count(), 5, "#14", "infTermDescarreg");
  for (const auto& e : a.infEmbComb) {
    Gerador.wGrupo("infEmbComb", "#16");
    campo(tcStr, "#17", "cEmbComb", 1, 10, 1, e.cEmbComb, "Código da Embarcação do comboio");
    if (v3()) campo(tcStr, "#18", "xBalsa", 1, 60, 1, e.xBalsa, "Identificador da Balsa");
    Gerador.wGrupo("/infEmbComb");
  }
  limite(a.infEmbComb.Count(), 30, "#16", "infEmbComb");
  for (const auto& u : a.infUnidCargaVazia) {
    Gerador.wGrupo("infUnidCargaVazia", "#019");
    campo(tcStr, "#020", "idUnidCargaVazia", 1, 20, 1, u.idUnidCargaVazia,
          "Identificação da Unidade de Carga");
    campo(tcStr, "#021", "tpUnidCargaVazia", 1, 1, 1, UnidCargaToStr(u.tpUnidCargaVazia),
          "Tipo de Unidade de Carga");
    Gerador.wGrupo("/infUnidCargaVazia");
  }
  limite(a.infUnidCargaVazia.Count(), 999, "#19", "infUnidCargaVazia");
  // Exists only in 3.00. In 1.00 a filled list is skipped along with its limit check.
  if (v3()) {
    for (const auto& u : a.infUnidTranspVazia) {
      Gerador.wGrupo("infUnidTranspVazia", "#022");
      campo(tcStr, "#023", "idUnidTranspVazia", 1, 20, 1, u.idUnidTranspVazia,
            "Identificação da Unidade de Transporte");
      campo(tcStr, "#024", "tpUnidTranspVazia", 1, 1, 1, UnidTranspToStr(u.tpUnidTranspVazia),
            "Tipo de Unidade de Transporte");
      Gerador.wGrupo("/infUnidTranspVazia");
    }
    limite(a.infUnidTranspVazia.Count(), 999, "#22", "infUnidTranspVazia");
  }
  Gerador.wGrupo("/aquav");
}

// The trem group is closed before the wagons, which are its siblings under ferrov, not its
// children.
void TMDFeW::GerarFerrov() {
  const Tferrov& f = MDFe.ferrov;
  Gerador.wGrupo("ferrov", "#01");
  Gerador.wGrupo("trem", "#02");
  campo(tcStr, "#03", "xPref", 1, 10, 1, f.xPref, "Prefixo do Trem");
  // The release time is optional, so a null date never reaches dataHora. It keeps the offset it
  // was read with, or takes the state's when dhTremFuso is empty.
  if (!f.dhTrem.isNull())
    dataHora("#04", "dhTrem", 0, f.dhTrem, f.dhTremFuso, "Data e Hora de liberação do Trem na origem");
  campo(tcStr, "#05", "xOri", 1, 3, 1, f.xOri, "Origem do Trem");
  campo(tcStr, "#06", "xDest", 1, 3, 1, f.xDest, "Destino do Trem");
  inteiro("#07", "qVag", 1, 3, 1, f.qVag, "Quantidade de vagões carregados");
  Gerador.wGrupo("/trem");
  for (const auto& v : f.vag) {
    Gerador.wGrupo("vag", "#08");
    // Decided by the version number stored in the manifest, not by VersaoDF, which v3() tests in
    // the other groups.
    if (MDFe.infMDFe.versao >= 3) {
      dec(tcDe3, "#09", "pesoBC", 1, 7, 1, v.pesoBC, "****");
      dec(tcDe3, "#10", "pesoR", 1, 7, 1, v.pesoR, "****");
      campo(tcStr, "#11", "tpVag", 1, 3, 0, v.tpVag, "****");
    }
    campo(tcStr, "#12", "serie", 3, 3, 1, v.serie, "Número de série");
    inteiro("#13", "nVag", 1, 8, 1, v.nVag, "Número de Identificação do vagão");
    inteiro("#14", "nSeq", 1, 3, 0, v.nSeq, "Sequência do vagão na composição");
    dec(tcDe3, "#15", "TU", 1, 7, 1, v.TU, "Tonelada Útil");
    Gerador.wGrupo("/vag");
  }
  limite(f.vag.Count(), 990, "#08", "vag");
  Gerador.wGrupo("/ferrov");
}

}  // namespace fiscal::mdfe
