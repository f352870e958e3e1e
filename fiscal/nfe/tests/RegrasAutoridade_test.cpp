// The loopback authority refuses what a real one refuses: one note per rule that breaks
// only that rule, sent through the component, answered with the rule's code and text.
#include <gtest/gtest.h>

#include "fiscal/nfe/tests/AmbienteNFe.h"
#include "fiscal/nfe/tests/RegrasAutoridade.h"

namespace {
using namespace fiscal;
using fiscal_teste::AmbienteNFe;
using rtl::Decimal;

// Only for well-formed decimal literals, because the parse result is dereferenced unchecked.
Decimal D(const char* s) { return *Decimal::parsePlain(s); }

using fiscal_teste::Falhou;

// A sale to a private buyer in Rio de Janeiro (the base note's issuer is in São Paulo).
void ParaRJ(TNFe& n) {
  // The fields move together so that the note stays a coherent interstate sale: the municipality
  // code and the CFOP must suit the new state. The ICMS rate is left alone, so each case decides
  // whether rule 693 breaks.
  n.Ide.idDest = doInterestadual;
  n.Dest.EnderDest.UF = "RJ";
  n.Dest.EnderDest.cMun = 3304557;
  n.Dest.EnderDest.xMun = "RIO DE JANEIRO";
  n.Det[0].Prod.CFOP = "6102";
}

// A total of the note raised by `v` with nothing on its items, vNF and the payment
// following it (so that only the item-sum rule breaks).
void SoNoTotal(TNFe& n, Decimal TICMSTot::*campo, const char* v) {
  // Fits only totals that rule 610 adds, such as vST or vFrete, since vNF rises by the same
  // amount. A total that it subtracts, such as vDesc, would break 610 as well.
  n.Total.ICMSTot.*campo += D(v);
  n.Total.ICMSTot.vNF += D(v);
  n.pag[0].vPag = n.Total.ICMSTot.vNF;
}

// Puts the destination state's share on the item and leaves the note's totals untouched. On a base
// of 21 the amounts are 21 x 2 % = 0.42 and 21 x (20 - 12) % = 1.68. A case passes zero for the
// other amount, so that only one of rules 798 and 799 breaks.
void Difal(TNFe& n, const char* vFCP, const char* vICMS) {
  auto& u = n.Det[0].Imposto.ICMSUFDest;
  u.vBCUFDest = u.vBCFCPUFDest = D("21");
  u.pFCPUFDest = D("2");
  u.pICMSUFDest = D("20");
  u.pICMSInter = D("12");
  u.pICMSInterPart = D("100");
  u.vFCPUFDest = D(vFCP);
  u.vICMSUFDest = D(vICMS);
}

// Issued in off-line contingency: since its own moment and why, or saying neither (the
// schema has both or none).
void OffLine(TNFe& n, bool justificada) {
  n.Ide.tpEmis = teOffLine;
  // Without the justification, 557 answers first, because it stands ahead of 711 and 712 in the
  // table.
  if (!justificada) return;
  n.Ide.dhCont = n.Ide.dEmi;
  n.Ide.xJust = "Falha de comunicacao com o servico de autorizacao da SEFAZ";
}

TEST(RegrasDaAutoridade, CadaNotaQueQuebraUmaRegraERecusadaComOCodigoEOTextoDela) {
  using std::chrono::days;
  using std::chrono::minutes;
  // The reference for the age cases: they leave the note alone and set the authority's clock
  // before or after this moment.
  const auto momento = fiscal_teste::MomentoDoTexto("2025-03-10T10:20:30-03:00");
  struct Caso {
    const char* nome;
    int modelo;
    // Takes both the note and the environment, because some rules break through the note's fields
    // and others through the authority's clock or its lists of irregular parties.
    std::function<void(TNFe&, AmbienteNFe&)> quebra;
    int cStat;  // 100: accepted
    const char* detalhe = "";
  } casos[] = {
      {"nota coerente", 55, [](TNFe&, AmbienteNFe&) {}, 100},
      {"ICMS 60 sem vBC no total", 55,
       [](TNFe& n, AmbienteNFe&) {
         // With no own ICMS on the item, the sums for vBC and vICMS are zero, so zero totals are
         // coherent and the note passes.
         auto& i = n.Det[0].Imposto.ICMS;
         i.CST = cst60;
         i.vBC = i.pICMS = i.vICMS = Decimal();
         n.Total.ICMSTot.vBC = n.Total.ICMSTot.vICMS = Decimal();
       },
       100},
      {"vBC sem item", 55, [](TNFe& n, AmbienteNFe&) { n.Total.ICMSTot.vBC = D("22"); }, 531},
      {"ICMS 60 com vBC e vICMS no total", 55,
       [](TNFe& n, AmbienteNFe&) {
         // The same item, but the totals keep their amounts. Both 531 and 532 would break, and 531
         // is checked first.
         auto& i = n.Det[0].Imposto.ICMS;
         i.CST = cst60;
         i.vBC = i.pICMS = i.vICMS = Decimal();
       },
       531},
      {"vICMS", 55, [](TNFe& n, AmbienteNFe&) { n.Total.ICMSTot.vICMS = D("3.79"); }, 532},
      {"vBCST", 55, [](TNFe& n, AmbienteNFe&) { n.Total.ICMSTot.vBCST = D("1"); }, 533},
      {"vST", 55, [](TNFe& n, AmbienteNFe&) { SoNoTotal(n, &TICMSTot::vST, "1"); }, 534},
      {"vFrete", 55, [](TNFe& n, AmbienteNFe&) { SoNoTotal(n, &TICMSTot::vFrete, "1"); }, 535},
      {"vSeg só no total", 55, [](TNFe& n, AmbienteNFe&) { SoNoTotal(n, &TICMSTot::vSeg, "5"); }, 536},
      {"vDesc só no item", 55,
       [](TNFe& n, AmbienteNFe&) {
         // The total's vDesc is not touched, so it differs from the item's 1. Rule 537 comes ahead
         // of 610 and gives the answer.
         n.Det[0].Prod.vDesc = D("1");
         n.Total.ICMSTot.vNF = D("20");
         n.pag[0].vPag = D("20");
       },
       537},
      {"vIPI sem grupo IPI", 55, [](TNFe& n, AmbienteNFe&) { SoNoTotal(n, &TICMSTot::vIPI, "7"); }, 538},
      {"vProd", 55, [](TNFe& n, AmbienteNFe&) { SoNoTotal(n, &TICMSTot::vProd, "1"); }, 564},
      {"vPIS", 55, [](TNFe& n, AmbienteNFe&) { n.Total.ICMSTot.vPIS = D("0.36"); }, 602},
      {"vCOFINS", 55, [](TNFe& n, AmbienteNFe&) { n.Total.ICMSTot.vCOFINS = D("1.61"); }, 603},
      {"vOutro rateado diferente do total", 55,
       [](TNFe& n, AmbienteNFe&) {
         // The item says 2 and the total 3; vNF and the payment follow the total.
         n.Det[0].Prod.vOutro = D("2");
         n.Total.ICMSTot.vOutro = D("3");
         n.Total.ICMSTot.vNF = D("24");
         n.pag[0].vPag = D("24");
       },
       604},
      {"vFCPUFDest fora do total", 55, [](TNFe& n, AmbienteNFe&) { Difal(n, "0.42", "0"); }, 798},
      {"vICMSUFDest fora do total", 55,
       [](TNFe& n, AmbienteNFe&) {
         Difal(n, "0", "1.68");
       },
       799},
      {"vNF", 55,
       [](TNFe& n, AmbienteNFe&) {
         // No component of the total rises with vNF, so the item sums still hold and the formula
         // of 610 does not.
         n.Total.ICMSTot.vNF += D("1");
         n.pag[0].vPag = n.Total.ICMSTot.vNF;
       },
       610},
      {"18 % a não contribuinte de outro estado", 55, [](TNFe& n, AmbienteNFe&) { ParaRJ(n); }, 693, "[nItem:1]"},
      {"12 % a não contribuinte de outro estado", 55,
       [](TNFe& n, AmbienteNFe&) {
         ParaRJ(n);
         // Rate, item amount and total change together: 12 % of 21 is 2.52. A stale total would
         // break 532 before 693 is reached.
         auto& i = n.Det[0].Imposto.ICMS;
         i.pICMS = D("12");
         i.vICMS = D("2.52");
         n.Total.ICMSTot.vICMS = D("2.52");
       },
       100},
      {"importado a 12 % a não contribuinte de outro estado", 55,
       [](TNFe& n, AmbienteNFe&) {
         ParaRJ(n);
         auto& i = n.Det[0].Imposto.ICMS;
         // The imported origin lowers the limit from 12 to 4, so the rate that passes in the case
         // above is refused here.
         i.orig = oeEstrangeiraImportacaoDireta;
         i.pICMS = D("12");
         i.vICMS = D("2.52");
         n.Total.ICMSTot.vICMS = D("2.52");
       },
       693, "[nItem:1]"},
      {"NFC-e de 10 minutos atrás", 65,
       [momento](TNFe&, AmbienteNFe& a) { a.estado.Relogio = [momento] { return momento + minutes{10}; }; }, 704},
      {"NFC-e de 4 minutos atrás", 65,
       [momento](TNFe&, AmbienteNFe& a) { a.estado.Relogio = [momento] { return momento + minutes{4}; }; }, 100},
      {"NF-e de daqui a 10 minutos", 55,
       [momento](TNFe&, AmbienteNFe& a) { a.estado.Relogio = [momento] { return momento - minutes{10}; }; }, 703},
      {"NF-e de 31 dias atrás", 55,
       [momento](TNFe&, AmbienteNFe& a) { a.estado.Relogio = [momento] { return momento + days{31}; }; }, 228},
      {"NFC-e off-line de São Paulo", 65, [](TNFe& n, AmbienteNFe&) { OffLine(n, true); }, 712},
      {"NF-e off-line", 55, [](TNFe& n, AmbienteNFe&) { OffLine(n, true); }, 711},
      {"NFC-e off-line sem justificativa", 65, [](TNFe& n, AmbienteNFe&) { OffLine(n, false); }, 557},
      {"emitente irregular", 55, [](TNFe&, AmbienteNFe& a) { a.estado.EmitentesIrregulares = {"11222333000181"}; },
       301},
      {"destinatário irregular", 55,
       [](TNFe&, AmbienteNFe& a) { a.estado.DestinatariosIrregulares = {"11144477735"}; }, 302},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    // A fresh environment for each case, so that a clock or an irregular party set by one does not
    // reach the next.
    AmbienteNFe a;
    // An NFC-e carries a QR Code that is computed with the CSC and its identifier, so both are set
    // before the note is created and sent.
    if (k.modelo == 65) {
      auto& g = a.nfe.Configuracoes().Geral();
      g.setModeloDF(moNFCe);
      g.setIdCSC("1");
      g.setCSC("CSC-DE-TESTE-0123456789");
    }
    NotaFiscal& n = a.NovaNota(2001, k.modelo);
    k.quebra(n.NFe(), a);
    const std::string erro = Falhou([&] { a.nfe.Enviar("1", false, true); });
    EXPECT_EQ(n.cStat(), k.cStat) << erro;
    if (k.cStat != 100) {
      std::string texto = fiscal_teste::TextoCStat(k.cStat);
      // The table's text may hold its own "[nItem:" mark; it is cut there and the case's detail
      // takes its place. Where the mark is not found, substr keeps the whole text and the detail
      // is appended.
      if (*k.detalhe) texto = texto.substr(0, texto.find("[nItem:")) + k.detalhe;
      EXPECT_NE(erro.find("2001->" + std::to_string(k.cStat) + "-" + texto), std::string::npos) << erro;
    }
    // A refusal leaves nothing authorised; a denial is processed with its protocol.
    const bool denegada = k.cStat == 301 || k.cStat == 302;
    EXPECT_EQ(a.estado.Autorizacoes().count(n.NumID()), k.cStat == 100 ? 1u : 0u);
    EXPECT_EQ(n.Processada(), k.cStat == 100 || denegada);
    // Anything the authority recorded as an error fails the case, even when the code and the text
    // matched.
    for (const auto& e : a.estado.Erros()) ADD_FAILURE() << e;
  }
}

// Sends a note numbered 2101 twice to one authority and checks its second answer, which depends on
// what became of the first note and on whether the key is the same. cNF is part of the access key,
// so changing it gives the same number another key.
TEST(RegrasDaAutoridade, DuplicidadeEDenegadaReenviada) {
  struct Caso {
    const char* nome;
    std::function<void(AmbienteNFe&)> antes;
    std::function<void(TNFe&)> segunda;
    int cStat;
  } casos[] = {
      {"a mesma nota de novo", [](AmbienteNFe&) {}, [](TNFe&) {}, 204},
      {"o mesmo número com outra chave", [](AmbienteNFe&) {}, [](TNFe& n) { n.Ide.cNF = 55555555; }, 539},
      {"a nota denegada de novo", [](AmbienteNFe& a) { a.estado.EmitentesIrregulares = {"11222333000181"}; },
       [](TNFe&) {}, 205},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    AmbienteNFe a;
    k.antes(a);
    NotaFiscal& primeira = a.NovaNota(2101);
    Falhou([&] { a.nfe.Enviar("1", false, true); });
    // The first note must have been authorised or denied, or the second send would have nothing to
    // collide with. The result of Falhou is dropped because the denied case is expected to fail.
    ASSERT_TRUE(primeira.Processada());
    a.nfe.NotasFiscais.Clear();
    NotaFiscal& n = a.NovaNota(2101);
    k.segunda(n.NFe());
    Falhou([&] { a.nfe.Enviar("2", false, true); });
    // What the authority answered the second send, whatever the component did next.
    std::string resposta;
    // The loop keeps overwriting, so the last authorisation request wins, which is the second
    // send.
    for (const auto& p : a.estado.Pedidos())
      if (p.servico == "NFeAutorizacao4") resposta = p.resposta;
    EXPECT_EQ(a.estado.Contar("NFeAutorizacao4"), 2);
    const auto prot = resposta.find("<protNFe");
    ASSERT_NE(prot, std::string::npos) << resposta;
    // The search starts at protNFe because the batch answer has a cStat of its own ahead of the
    // note's.
    EXPECT_NE(resposta.find("<cStat>" + std::to_string(k.cStat) + "</cStat>", prot), std::string::npos) << resposta;
    // The second send never adds an authorisation: one remains from the first note, or none where
    // that was denied.
    EXPECT_EQ(a.estado.Autorizacoes().size(), k.cStat == 205 ? 0u : 1u);
  }
}

}  // namespace
