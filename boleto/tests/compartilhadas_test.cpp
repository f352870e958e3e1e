// The code tables several bank layouts share: the CNAB 400 rejection-reason list with
// its members' variants, and the occurrence codes of both layouts with their texts.
#include <gtest/gtest.h>

#include <sstream>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaMotivosRejeicao400.h"
#include "boleto/banks/RUDaOcorrenciasCompartilhadas.h"

namespace boleto {
namespace {

using TO = TRUDaTipoOcorrencia;
using L = TListaMotivos400;

// The reason text hangs on the pair of occurrence type and code, never on the code alone: 15 is an
// excluded title under one type and a payment by cheque under another. Texts are compared
// character by character, accents included, so a change of spelling in the table shows up here.
TEST(MotivosRejeicao400, ListaDeReferencia) {
  struct {
    TO tipo;
    // The default text pads as well as cuts: 1 becomes "01" and 123 becomes "12". A three-digit
    // code the list does hold, such as 110, keeps its own text whole.
    int codigo;
    const char* texto;
  } casos[] = {
      {TO::toRetornoBaixadoInstAgencia, 0, "00-Baixado conforme instrucoes na agencia"},
      {TO::toRetornoBaixadoInstAgencia, 14, "14-Titulo protestado"},
      {TO::toRetornoBaixadoInstAgencia, 15, "15-Titulo excluido"},
      {TO::toRetornoBaixadoInstAgencia, 16, "16-Titulo baixado pelo banco por decurso de prazo"},
      {TO::toRetornoBaixadoInstAgencia, 20, "20-Titulo baixado e transferido para desconto"},
      {TO::toRetornoBaixadoViaArquivo, 0, "00-Ocorrencia aceita"},
      {TO::toRetornoBaixadoViaArquivo, 10, "10=Baixa comandada pelo cliente"},
      {TO::toRetornoBaixaRejeitada, 42, "42-Codigo para baixa/devolucao via Telebradesco invalido"},
      {TO::toRetornoBaixaRejeitada, 77, "70-Transferencia para desconto nao permitido para a carteira"},
      {TO::toRetornoComandoRecusado, 28, "28-Código de desconto via Telebradesco inválido"},
      {TO::toRetornoDebitoTarifas, 13, "13-Tarifa titulo pago no Bradesco"},
      {TO::toRetornoDebitoTarifas, 110, "110-Tarifa reg/pagto Bradesco Expresso"},
      {TO::toRetornoDesagendamentoDebitoAutomatico, 81, "81-Tentativas esgotadas, baixado"},
      {TO::toRetornoDesagendamentoDebitoAutomatico, 82, "82-Tentativas esgotadas, pendente"},
      {TO::toRetornoDesagendamentoDebitoAutomatico, 83, "83-Cancelado pelo Sacado e Mantido Pendente, conforme negociação"},
      {TO::toRetornoDesagendamentoDebitoAutomatico, 84, "84-Cancelado pelo sacado e baixado, conforme negociação"},
      {TO::toRetornoEntradaRejeitaCEPIrregular, 48, "48-CEP invalido"},
      {TO::toRetornoLiquidado, 0, "00-Titulo pago com dinheiro"},
      {TO::toRetornoLiquidado, 15, "15-Titulo pago com cheque"},
      {TO::toRetornoLiquidado, 42, "42-Rateio nao efetuado"},
      {TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, 0, "00-Pago com dinheiro"},
      {TO::toRetornoLiquidadoEmCartorio, 0, "00-Pago com dinheiro"},
      {TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, 15, "15-Pago com cheque"},
      {TO::toRetornoLiquidadoEmCartorio, 15, "15-Pago com cheque"},
      {TO::toRetornoOcorrenciasDoSacado, 78, "78-Sacado alega que faturamento e indevido"},
      {TO::toRetornoOcorrenciasDoSacado, 116, "116-Sacado aceita/reconhece o faturamento"},
      {TO::toRetornoRegistroConfirmado, 0, "00-Ocorrencia aceita"},
      {TO::toRetornoRegistroRecusado, 7, "Agencia\\Conta\\Digito invalido"},
      {TO::toRetornoRegistroRecusado, 45, "Nome cedente nao informado"},
      // codes and types the list lacks get the default text, the code cut to two digits
      {TO::toRetornoLiquidado, 1, "01 - Outros Motivos"},
      {TO::toRetornoTituloEmSer, 2, "02 - Outros Motivos"},
      {TO::toRetornoBaixaRejeitada, 70, "70 - Outros Motivos"},
      {TO::toRetornoRegistroRecusado, 123, "12 - Outros Motivos"},
      {TO::toRetornoRegistroConfirmado, 27, "27 - Outros Motivos"},
      {TO::toRetornoRegistroConfirmado, 76, "76 - Outros Motivos"},
  };
  // No list is passed, so these rows also fix what the function's default list answers.
  for (const auto& c : casos)
    EXPECT_EQ(MotivoRejeicao400(c.tipo, c.codigo), c.texto) << EnumName(c.tipo) << " " << c.codigo;
}

// Each member list departs from the reference in some texts and agrees in others, and the rows
// hold both kinds. Code 13 of the tariffs names a different bank in each of the two Uniprime
// lists, while 110 changes in only one of them. Confirmed registration has a reason 27 only for
// UniprimeNortePR and a reason 76 only for MoneyPlus among the pairs checked; elsewhere the
// default text answers. A text moved to the common list would break the rows that expect that
// default.
TEST(MotivosRejeicao400, DiferencasDosMembros) {
  struct {
    L lista;
    TO tipo;
    int codigo;
    const char* texto;
  } casos[] = {
      {L::Uniprime, TO::toRetornoBaixaRejeitada, 42, "42-Codigo para baixa/devolucao invalido"},
      {L::Uniprime, TO::toRetornoComandoRecusado, 28, "28-Código de desconto inválido"},
      {L::Uniprime, TO::toRetornoDebitoTarifas, 13, "13-Tarifa titulo pago no Uniprime"},
      {L::Uniprime, TO::toRetornoDebitoTarifas, 110, "110-Tarifa reg/pagto Uniprime"},
      {L::Uniprime, TO::toRetornoRegistroConfirmado, 27, "27 - Outros Motivos"},
      {L::UniprimeNortePR, TO::toRetornoDebitoTarifas, 13, "13-Tarifa titulo pago no banco cedente"},
      {L::UniprimeNortePR, TO::toRetornoDebitoTarifas, 110, "110-Tarifa reg/pagto Bradesco Expresso"},
      {L::UniprimeNortePR, TO::toRetornoRegistroConfirmado, 27, "27-Valor/taxa de juros mora inválido"},
      {L::UniprimeNortePR, TO::toRetornoRegistroConfirmado, 76, "76 - Outros Motivos"},
      {L::UniprimeNortePR, TO::toRetornoRegistroRecusado, 45, "Nome do pagador nao informado"},
      {L::MoneyPlus, TO::toRetornoRegistroConfirmado, 76,
       "76-Pagador Eletrônico DDA (NOVO)- Esse motivo somente será disponibilizado no arquivo retorno para as "
       "empresas cadastradas nessa condição"},
      {L::MoneyPlus, TO::toRetornoRegistroConfirmado, 27, "27 - Outros Motivos"},
      {L::MoneyPlus, TO::toRetornoRegistroRecusado, 45, "Nome cedente nao informado"},
      {L::MoneyPlus, TO::toRetornoBaixaRejeitada, 42, "42-Codigo para baixa/devolucao via Telebradesco invalido"},
  };
  // The third argument picks the member's list. Type and code alone would read the reference,
  // where 27 and 76 of a confirmed registration have no text of their own.
  for (const auto& c : casos)
    EXPECT_EQ(MotivoRejeicao400(c.tipo, c.codigo, c.lista), c.texto) << EnumName(c.tipo) << " " << c.codigo;
}

// The same number can mean different things by layout: 25 is a bankruptcy protest instruction in
// the 400 and a write-off by protest in the 240, where the former is 47. The layout must therefore
// go along with the code in both directions.
TEST(OcorrenciasCompartilhadas, CodigosTiposETextosPorLayout) {
  using ocorrencias::CodOcorrenciaToTipo;
  using ocorrencias::TipoOcorrenciaToCod;
  using ocorrencias::TipoOcorrenciaToDescricao;
  const auto c240 = TRUDaLayoutRemessa::c240, c400 = TRUDaLayoutRemessa::c400;
  struct {
    TRUDaLayoutRemessa layout;
    // Code to type and back is not always a round trip. In the 240, 20 gives a type whose code is
    // 46, and 99 gives the type of other occurrences, whose code reads "02". Code that must keep
    // the number the file brought cannot rebuild it from the type.
    int codigo;
    TO tipo;
    const char* cod;  // TipoOcorrenciaToCod of the type
    const char* texto;
  } casos[] = {
      {c400, 25, TO::toRetornoProtestoImediatoFalencia, "25",
       "25-Confirmação Recebimento Instrução de Protesto Falimentar"},
      {c240, 25, TO::toRetornoBaixaPorProtesto, "25", "25-Protestado e Baixado"},
      {c240, 47, TO::toRetornoProtestoImediatoFalencia, "47",
       "47-Instrução para Protesto para Fins Falimentares Confirmada"},
      {c240, 99, TO::toRetornoOutrasOcorrencias, "02", "02-Entrada Confirmada"},
      {c400, 99, TO::toRetornoOutrasOcorrencias, "02", "02-Entrada Confirmada"},
      {c400, 2, TO::toRetornoRegistroConfirmado, "02", "02-Entrada Confirmada"},
      {c240, 2, TO::toRetornoRegistroConfirmado, "02", "02-Entrada Confirmada"},
      // a type in the layout's rows and in the common rows: the layout's row wins
      {c240, 20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "46",
       "46-Instrução para Cancelar Protesto Confirmada"},
      {c400, 20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20",
       "20-Confirmação Recebimento Instrução Sustação de Protesto"},
      {c240, 48, TO::toRemessaTransferenciaCarteira, "48",
       "48-Confirmação de Instrução de Transferência de Carteira/Modalidade de Cobrança"},
      {c400, 74, TO::toRetornoConfirmacaoPedidoExclNegativacao, "74",
       "74-Confirmação Pedido de Exclusão de Negatativação"},
      {c400, 6, TO::toRetornoLiquidado, "06", "06-Liquidação Normal"},
      {c240, 73, TO::toRetornoConfirmacaoRecebPedidoNegativacao, "73",
       "73-Confirmação Recebimento Pedido de Negativação"},
  };
  // The second and third lookups start from the type the row expects, not from the one the first
  // lookup returned, so an error in one direction does not hide or cause another.
  for (const auto& c : casos) {
    EXPECT_EQ(CodOcorrenciaToTipo(c.codigo, c.layout), c.tipo) << c.codigo;
    EXPECT_EQ(TipoOcorrenciaToCod(c.tipo, c.layout), c.cod) << c.codigo;
    EXPECT_EQ(TipoOcorrenciaToDescricao(c.tipo, c.layout), c.texto) << c.codigo;
  }
  EXPECT_EQ(TipoOcorrenciaToCod(TO::toRetornoProtestoImediatoFalencia, c400), "25");
  // every type has a text: one without a row reads the default code's
  EXPECT_EQ(TipoOcorrenciaToDescricao(TO::toRetornoChequeDevolvido, c400), "02-Entrada Confirmada");
  // The same type has a row in the 240, so the default text depends on the layout and not just on
  // the type.
  EXPECT_EQ(TipoOcorrenciaToDescricao(TO::toRetornoChequeDevolvido, c240), "44-Título Pago com Cheque Devolvido");
}

// Remittance movements have a lookup of their own, which takes no layout. The numbers are not
// those of the returns: 2 is a write-off request here and a confirmed entry there, so the two
// lookups cannot stand in for each other.
TEST(OcorrenciasCompartilhadas, MovimentosDeRemessa) {
  struct {
    int codigo;
    // 1, 10 and 99 all give the registration type, so the type alone does not tell which of them
    // was read.
    TO tipo;
  } casos[] = {{2, TO::toRemessaBaixar},
               {3, TO::toRemessaProtestoFinsFalimentares},
               {9, TO::toRemessaProtestar},
               {18, TO::toRemessaCancelarInstrucaoProtestoBaixa},
               {19, TO::toRemessaCancelarInstrucaoProtesto},
               {24, TO::toRemessaDevTransferenciaCarteira},
               {69, TO::toRemessaCancelarRateioCredito},
               {1, TO::toRemessaRegistrar},
               {10, TO::toRemessaRegistrar},
               {99, TO::toRemessaRegistrar}};
  for (const auto& c : casos) EXPECT_EQ(ocorrencias::CodOcorrenciaToTipoRemessa(c.codigo), c.tipo) << c.codigo;
}

// Every collection type of the family, by the name the bank agreement rows store, makes
// a layout; the built ones answer with their bank's number and name, the others with the
// base behaviour.
TEST(FamiliaDeLayouts, CadaTipoDeCobrancaCriaSeuLayout) {
  // A bank number does not identify a collection type: 237 answers for cobBicBanco,
  // cobSafraBradesco, cobUnicredSC and others, and even the name differs among them ("Bradesco",
  // "Banco Safra", "BRADESCO"). Code choosing a layout has to go by the type.
  struct {
    const char* nome;
    int numero;  // 0: not built yet (the base layout answers); -1: the other bank group's
    const char* banco;
  } tipos[] = {{"cobCaixaSicob", 104, "Caixa Economica Federal"}, {"cobBancoob", 756, "SICOOB"},
               {"cobHSBC", 399, "HSBC"},         {"cobBancoDoNordeste", 4, "Banco do Nordeste"},
               {"cobBRB", 70, "BRB"},            {"cobBicBanco", 237, "Bradesco"},
               {"cobBradescoSICOOB", 237, "Bradesco"}, {"cobBancoSafra", 422, "Banco Safra"},
               {"cobSafraBradesco", 237, "Banco Safra"}, {"cobBancoCECRED", 85, "AILOS"},
               {"cobBancoDoBrasilSICOOB", 1, "Banco do Brasil"}, {"cobUniprime", 99, "Uniprime"},
               {"cobUnicredRS", 91, "UNICRED"},  {"cobBanese", 47, "Banese"},
               {"cobCrediSIS", 97, "CrediSIS"},  {"cobUnicredES", 136, "UNICRED DO BRASIL"},
               {"cobBancoCresolSCRS", 237, "Bradesco"}, {"cobCitiBank", -1, ""},
               {"cobBancoABCBrasil", 246, "ABC Brasil"}, {"cobDaycoval", -1, ""},
               {"cobUniprimeNortePR", 84, "SISPRIME"}, {"cobBancoPine", 643, "Pine"},
               {"cobBancoPineBradesco", 237, "Bradesco"}, {"cobUnicredSC", 237, "BRADESCO"},
               {"cobBancoAlfa", 25, "BANCO ALFA S.A."}, {"cobBancoCresol", 133, "Cresol"},
               {"cobMoneyPlus", -1, ""},         {"cobBancoC6", -1, ""}};
  for (const auto& t : tipos) {
    const auto tipo = EnumFromName<TRUDaTipoCobranca>(t.nome);
    // Ends the test at an unknown name, before the empty optional is dereferenced below.
    ASSERT_TRUE(tipo.has_value()) << t.nome;
    // A new object for each row, so no answer can come from the layout of the row before.
    TRUDaBoleto boleto;
    boleto.Banco().SetTipoCobranca(*tipo);
    // Taken only after the type is set, because the type decides which layout answers.
    TRUDaBancoClass& layout = boleto.Banco().BancoClass();
    // By this point the name has been resolved and the layout fetched, so these rows still fail if
    // the type is unknown.
    if (t.numero <= 0) continue;  // only that a layout answers
    EXPECT_EQ(layout.Numero, t.numero) << t.nome;
    EXPECT_EQ(layout.Nome, t.banco) << t.nome;
  }
}

}  // namespace
}  // namespace boleto

namespace {
using namespace boleto;

// Every named collection type but that of no bank makes its bank's layout.
TEST(FamiliaDeLayouts, TodoTipoNomeadoTemLayout) {
  // The loop walks the enum by number and so relies on its values having no gaps.
  // cobBancoQITechSCD is the upper bound: a type added after it is not visited until the bound
  // moves, here and in the test below.
  for (int n = static_cast<int>(TRUDaTipoCobranca::cobNenhum) + 1;
       n <= static_cast<int>(TRUDaTipoCobranca::cobBancoQITechSCD); ++n) {
    const auto tipo = static_cast<TRUDaTipoCobranca>(n);
    // An unnamed number stops the test here, since it would mean a gap in the enum.
    ASSERT_FALSE(EnumName(tipo).empty()) << n;
    TRUDaBoleto boleto;
    boleto.Banco().SetTipoCobranca(tipo);
    // Zero is what the base behaviour answers, so a type the factory does not build fails here.
    EXPECT_GT(boleto.Banco().Numero(), 0) << EnumName(tipo);
  }
}

// Every collection type has its bank's layout now. A type the factory does not know (a
// number past the named ones, as a damaged setting could hold) and the type of no bank are
// answered by the base behaviour, which has no remittance of its own: both kinds are refused
// and nothing is written, never a file of a header and a trailer taken for a remittance.
TEST(FamiliaDeLayouts, UmTipoSemLayoutRecusaAsDuas) {
  // One past the last named type. The check that it has no name guards this choice: if a named
  // type were added after cobBancoQITechSCD, this number would be a real one and the test would
  // stop instead of trying it as unknown.
  const auto desconhecido = static_cast<TRUDaTipoCobranca>(static_cast<int>(TRUDaTipoCobranca::cobBancoQITechSCD) + 1);
  ASSERT_TRUE(EnumName(desconhecido).empty());
  // Two types by two layouts, four runs, each with its own object and output stream.
  for (auto tipo : {desconhecido, TRUDaTipoCobranca::cobNenhum})
    for (auto layout : {TRUDaLayoutRemessa::c400, TRUDaLayoutRemessa::c240}) {
      TRUDaBoleto boleto;
      // A fixed clock keeps the run from depending on the day it is made.
      boleto.Relogio = [] { return rtl::DateTime{{2025, 3, 14}, {9, 30, 15}}; };
      // A real bank is set first on purpose: the second call must drop its layout. If Bradesco's
      // stayed behind, the number below would not be 0 and a remittance could be written under the
      // wrong type.
      boleto.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBradesco);
      boleto.Banco().SetTipoCobranca(tipo);
      EXPECT_EQ(boleto.Banco().Numero(), 0);
      boleto.LayoutRemessa = layout;
      // Assignor and title are filled in so that the lack of a layout is what stops the
      // remittance, rather than missing data.
      TRUDaCedente& c = boleto.Cedente();
      c.Nome = "Auto Pecas Silva Ltda";
      c.SetCNPJCPF("11222333000181");
      c.SetAgencia("0412");
      c.AgenciaDigito = "5";
      c.SetConta("123456");
      c.ContaDigito = "7";
      c.CodigoCedente = "321";
      TRUDaTitulo& t = boleto.CriarTituloNaLista();
      t.SetNossoNumero("1");
      t.SetVencimento(rtl::Date{2025, 3, 10});
      t.SetValorDocumento(rtl::Decimal::fromDouble(100.0));
      std::ostringstream saida;
      try {
        // Generation has to throw. The line after it is reached only when it does not, and reports
        // the type by number because the unknown one has no name.
        boleto.GerarRemessaStream(1, saida);
        ADD_FAILURE() << "remessa escrita para o tipo " << static_cast<int>(tipo);
      } catch (const ERUDaBoletoException& e) {
        // The whole message is compared, so a refusal for some other reason does not pass for this
        // one. It names the layout asked for, 400 or 240.
        EXPECT_STREQ(e.what(), layout == TRUDaLayoutRemessa::c400 ? "CNAB 400 não implementado para esse Banco!"
                                                                   : "CNAB 240 não implementado para esse Banco!");
      }
      // Checked after the exception: the refusal has to come before the first byte is written, or
      // the caller would be left with the start of a file.
      EXPECT_TRUE(saida.str().empty());
    }
}

}  // namespace
