// UNICRED's occurrence, movement and rejection-reason tables.
#include <cctype>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoUnicredRS.h"
#include "boleto/banks/RUDaMotivosRejeicao400.h"
#include "boleto/banks/RUDaOcorrenciasCompartilhadas.h"
#include "boleto/banks/TabelaCodigos.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;

// The type found here also decides which reason list applies, because CodMotivoRejeicaoToDescricao
// branches on it. Mapping a code to another type therefore changes its reason texts as well. Each
// type has a single row, so TipoOcorrenciaToCod can go back from it.
constexpr tabela::Ocorrencia kRetorno[] = {
    {2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {3, TO::toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {6, TO::toRetornoLiquidado, "06-Liquidação Normal"},
    {9, TO::toRetornoBaixadoViaArquivo, "09-Baixado Automaticamente via Arquivo"},
    {10, TO::toRetornoBaixadoInstAgencia, "10-Baixado conforme instruções da Agência"},
    {12, TO::toRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {13, TO::toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {14, TO::toRetornoVencimentoAlterado, "14-Vencimento Alterado"},
    {15, TO::toRetornoLiquidadoEmCartorio, "15-Liquidação em Cartório"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação Recebimento Instrução de Protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirmação Recebimento Instrução Sustação de Protesto"},
    {21, TO::toRetornoAcertoControleParticipante, "21-Confirma Recebimento de Instrução de Não Protestar"},
    {24, TO::toRetornoEntradaRejeitaCEPIrregular, "24-Entrada rejeitada por CEP Irregular"},
    {27, TO::toRetornoBaixaRejeitada, "27-Baixa Rejeitada"},
    {30, TO::toRetornoAlteracaoOutrosDadosRejeitada, "30-Alteração de Outros Dados Rejeitados"},
    {32, TO::toRetornoInstrucaoRejeitada, "32-Instrução Rejeitada"},
    {33, TO::toRetornoRecebimentoInstrucaoAlterarDados, "33-Confirmação Pedido Alteração Outros Dados"},
};

// The CNAB 240 code comes first. Both codes are plain text filled in by position, so a row with
// the two exchanged would still compile.
struct Movimento {
  TO tipo;
  const char* c240;
  const char* c400;
};
// "01" fills the column of the layout in which a type has no code of its own:
// toRemessaNaoProtestar is "10" in CNAB 400 but "01" in CNAB 240.
constexpr Movimento kMovimentos[] = {
    {TO::toRemessaBaixar, "02", "02"},
    {TO::toRemessaConcederAbatimento, "04", "04"},
    {TO::toRemessaCancelarAbatimento, "05", "05"},
    {TO::toRemessaAlterarVencimento, "06", "06"},
    {TO::toRemessaProtestar, "09", "09"},
    {TO::toRemessaCancelarInstrucaoProtestoBaixa, "25", "18"},
    {TO::toRemessaCancelarInstrucaoProtesto, "11", "19"},
    {TO::toRemessaAlterarControleParticipante, "22", "01"},
    {TO::toRemessaAlterarDadosPagador, "23", "01"},
    {TO::toRemessaAlterarNumeroControle, "01", "08"},
    {TO::toRemessaOutrasOcorrencias, "01", "31"},
    {TO::toRemessaNaoProtestar, "01", "10"},
    {TO::toRemessaPedidoNegativacao, "01", "45"},
    {TO::toRemessaExcluirNegativacaoBaixar, "01", "46"},
    {TO::toRemessaExcluirNegativacaoManterEmCarteira, "01", "47"},
};

// Also read by CodComplementoMovimento in RUDaBancoUnicredESTabelas.cpp through TextoRecusa240.
// That method looks here only up to code 86 and respaces texts that start with two digits and a
// hyphen or dash, so a higher code or another text shape needs a change there too.
constexpr tabela::CodigoTexto kRecusa240[] = {
    {1, "01 - Código do Banco Inválido"},
    {4, "04-Código de Movimento não permitido para a carteira"},
    {5, "05-Código de Movimento Inválido"},
    {6, "06-Tipo/Número de Inscrição do Beneficiário Inválidos"},
    {7, "07-Agência/Conta/DV Inválido"},
    {8, "08-Nosso Número Inválido"},
    {9, "09-Nosso Número Duplicado"},
    {10, "10-Carteira Inválida"},
    {12, "12-Tipo de Documento Inválido"},
    {15, "15-Data de Vencimento inferior a 5 dias uteis para remessa gráfica"},
    {16, "16-Data de Vencimento Inválida"},
    {17, "17-Data de Vencimento Anterior à Data de Emissão"},
    {18, "18-Vencimento fora do Prazo de Operação"},
    {20, "20-Valor do Título Inválido"},
    {24, "24-Data da Emissão Inválida"},
    {25, "25-Data da Emissão Posterior à Data de Entrada"},
    {26, "26-Código de Juros de Mora Inválido"},
    {27, "27–Valor de juros inválido"},
    {28, "28–Código do Desconto Inválido"},
    {29, "29–Valor do Desconto Maior ou Igual ao Valor do Título"},
    {30, "30-Desconto a Conceder Não Confere"},
    {33, "33-Valor do Abatimento Inválido"},
    {34, "34-Valor do Abatimento Maior ou Igual ao Valor do Título"},
    {37, "37-Código para Protesto Inválido"},
    {38, "38-Prazo para Protesto Inválido"},
    {39, "39-Pedido de Protesto Não Permitido para o Título"},
    {40, "40-Título com Ordem de Protesto Emitida"},
    {41, "41-Pedido de Cancelamento/Sustação para Títulos sem Instrução de Protesto"},
    {45, "45-Nome Sacado nao informado"},
    {46, "46-Tipo/Número de Inscrição do Pagador Inválidos"},
    {47, "47-Endereço do Pagador Não Informado"},
    {48, "48-CEP Inválido"},
    {52, "52-Unidade da Federação Inválida"},
    {57, "57–Código da Multa Inválido"},
    {58, "58–Data da Multa Inválida"},
    {59, "59–Valor / percentual de Multa inválido"},
    {60, "60-Movimento para Título Não Cadastrado"},
    {63, "63-Entrada para Título já Cadastrado"},
    {79, "79–Data de Juros de Mora Inválida"},
    {80, "80–Data do Desconto Inválida"},
    {86, "86-Seu Número Inválido"},
};

// This and the lists down to kLiquidadoCartorio each belong to one occurrence, because the same
// number means different things: reason 0 is an accepted occurrence here, an invalid CEP in
// kCEPIrregular and a cash payment in kLiquidado.
constexpr tabela::CodigoTexto kConfirmado[] = {{0, "00-Ocorrencia aceita"}};
constexpr tabela::CodigoTexto kBaixadoAgencia[] = {{0, "00-Baixado comandada"}};
constexpr tabela::CodigoTexto kBaixadoArquivo[] = {{0, "00-Ocorrencia aceita"}, {10, "10=Baixa comandada pelo cliente"}};
constexpr tabela::CodigoTexto kCEPIrregular[] = {{0, "00-CEP invalido"}};
constexpr tabela::CodigoTexto kLiquidado[] = {
    {0, "00-Titulo pago com dinheiro"}, {15, "15-Titulo pago com cheque"}, {42, "42-Rateio nao efetuado"}};
constexpr tabela::CodigoTexto kLiquidadoCartorio[] = {{0, "00-Pago com dinheiro"}, {15, "15-Pago com cheque"}};

// The codes of the lists whose texts are those of the shared CNAB 400 reference list.
constexpr int kOutrosDadosRejeitados[] = {1, 4, 5, 8, 15, 16, 17, 18, 24, 29, 30, 31, 33, 34, 38, 39, 40, 42, 60, 85};
constexpr int kBaixaRejeitada[] = {4, 7, 8, 10, 15, 40, 60, 77, 85};
// A code must be in this list to get any text of its own. That includes 28, whose text is written
// out in motivo400, since the list is checked before that special case. The same holds for 45 in
// kRegistroRecusado.
constexpr int kInstrucaoRejeitada[] = {1,  2,  4,  5,  7,  8,  10, 15, 16, 17, 18, 20, 21, 22, 24, 28, 29,
                                       30, 31, 33, 34, 36, 38, 39, 40, 41, 42, 45, 46, 47, 48, 60, 85, 86};
constexpr int kRegistroRecusado[] = {2, 3, 4, 5, 7, 8, 9, 10, 16, 18, 20, 21, 22, 24, 38, 44, 45, 46, 47, 48, 63};

// The array's length is deduced from the argument, so codes can be added to a list without
// updating a count.
template <std::size_t N>
bool lista(const int (&codigos)[N], int codigo) {
  for (int c : codigos)
    if (c == codigo) return true;
  return false;
}

// Turns a missing row into the default text, so callers don't have to handle null. In kLiquidado,
// 15 gives "15-Titulo pago com cheque" and 16 gives "16 - Outros Motivos".
template <std::size_t N>
std::string texto(const tabela::CodigoTexto (&t)[N], int codigo) {
  const char* s = tabela::Texto(t, codigo);
  return s != nullptr ? s : unicred::OutrosMotivos(codigo);
}

// Tells whether a text already starts with two digits and a hyphen. The size is checked before the
// characters are read, and the casts are needed because std::isdigit is undefined for negative
// values, which the bytes of accented letters are where char is signed.
bool comCodigo(const std::string& s) {
  return s.size() >= 3 && std::isdigit(static_cast<unsigned char>(s[0])) &&
         std::isdigit(static_cast<unsigned char>(s[1])) && s[2] == '-';
}

// Finds a CNAB 400 reason by occurrence type first and code second. Some types have their own
// short list; others take the shared CNAB 400 texts, but only for codes in this bank's list, so a
// code the bank doesn't use gets the default text even if the shared list knows it.
std::string motivo400(TO v, int m) {
  switch (v) {
    case TO::toRetornoRegistroConfirmado: return texto(kConfirmado, m);
    case TO::toRetornoBaixadoInstAgencia: return texto(kBaixadoAgencia, m);
    case TO::toRetornoBaixadoViaArquivo: return texto(kBaixadoArquivo, m);
    case TO::toRetornoEntradaRejeitaCEPIrregular: return texto(kCEPIrregular, m);
    case TO::toRetornoLiquidado: return texto(kLiquidado, m);
    case TO::toRetornoLiquidadoEmCartorio: return texto(kLiquidadoCartorio, m);
    case TO::toRetornoAlteracaoOutrosDadosRejeitada:
      return lista(kOutrosDadosRejeitados, m) ? MotivoRejeicao400(v, m) : unicred::OutrosMotivos(m);
    case TO::toRetornoBaixaRejeitada:
      return lista(kBaixaRejeitada, m) ? MotivoRejeicao400(v, m) : unicred::OutrosMotivos(m);
    case TO::toRetornoInstrucaoRejeitada:
      if (!lista(kInstrucaoRejeitada, m)) return unicred::OutrosMotivos(m);
      // The shared texts are asked for under toRetornoComandoRecusado and not under v, unlike the
      // other rejection types. Code 28 is answered here with the bank's own wording.
      return m == 28 ? "28-Código de desconto inválido" : MotivoRejeicao400(TO::toRetornoComandoRecusado, m);
    case TO::toRetornoRegistroRecusado: {
      if (!lista(kRegistroRecusado, m)) return unicred::OutrosMotivos(m);
      if (m == 45) return "45-Nome Sacado nao informado";
      const std::string s = MotivoRejeicao400(v, m);
      // The code is put in front only when the shared text lacks it, so that a text beginning
      // "02-" doesn't become "02-02-".
      return comCodigo(s) ? s : IntZero(m, 2) + "-" + s;
    }
    default: return unicred::OutrosMotivos(m);
  }
}
}  // namespace

namespace unicred {
std::string OutrosMotivos(int codigo) { return Copy(IntZero(codigo, 2), 1, 2) + " - Outros Motivos"; }
std::string MotivoRecusa240(int codigo) { return texto(kRecusa240, codigo); }
// Returns the raw pointer so that a caller can tell a missing text from a real one;
// MotivoRecusa240 replaces a missing text with the default.
const char* TextoRecusa240(int codigo) { return tabela::Texto(kRecusa240, codigo); }
}  // namespace unicred

TO TRUDaBancoUnicredRS::CodOcorrenciaToTipo(int codigo) {
  // Left unset on purpose of the lookup: its value is read only after tabela::Tipo has returned
  // true.
  TO tipo;
  return tabela::Tipo(kRetorno, codigo, tipo) ? tipo : TO::toRetornoOutrasOcorrencias;
}

std::string TRUDaBancoUnicredRS::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  return tabela::Codigo(kRetorno, v, codigo) ? codigo : "02";
}

// Gets the text through the code, so a type and its code always share one description. A type
// without a row takes the "02" of TipoOcorrenciaToCod and is described by that row.
std::string TRUDaBancoUnicredRS::TipoOcorrenciaToDescricao(TO v) {
  const char* s = tabela::Texto(kRetorno, static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0)));
  return s != nullptr ? s : "";
}

std::string TRUDaBancoUnicredRS::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  // In CNAB 240 only confirmed and refused registrations have reason texts. Reason 15 of
  // toRetornoLiquidado gives "15 - Outros Motivos" there, but "15-Titulo pago com cheque" in CNAB
  // 400.
  if (Layout() == TRUDaLayoutRemessa::c240) {
    if (v == TO::toRetornoRegistroConfirmado) return texto(kConfirmado, motivo);
    if (v == TO::toRetornoRegistroRecusado) return unicred::MotivoRecusa240(motivo);
    return unicred::OutrosMotivos(motivo);
  }
  return motivo400(v, motivo);
}

std::string TRUDaBancoUnicredRS::CodMotivoRejeicaoToDescricao(TO v, const std::string& motivo) {
  // A numeric reason goes to the integer overload, which is virtual, so a derived class that
  // replaces that one has its own table used here too. A reason that isn't a number, such as "A5",
  // keeps its trimmed text and gives "A5 - Outros Motivos".
  return IsInteger(Trim(motivo)) ? CodMotivoRejeicaoToDescricao(v, static_cast<int>(StrToIntDef(Trim(motivo), 0)))
                                 : Trim(motivo) + " - Outros Motivos";
}

// Reads codes from the shared list and not from kMovimentos, so a row added to kMovimentos changes
// what is written but not how a remittance code is read back.
TO TRUDaBancoUnicredRS::CodOcorrenciaToTipoRemessa(int codigo) { return ocorrencias::CodOcorrenciaToTipoRemessa(codigo); }

std::string TRUDaBancoUnicredRS::TipoOcorrenciaToCodRemessa(TO v) {
  // Both record builders take their movement code from here, so the layout must be set before
  // records are made. Any layout other than c240 uses the CNAB 400 column, and a type without a
  // row, such as toRemessaRegistrar, is written as "01".
  const bool c240 = Layout() == TRUDaLayoutRemessa::c240;
  for (const auto& m : kMovimentos)
    if (m.tipo == v) return c240 ? m.c240 : m.c400;
  return "01";
}

}  // namespace boleto
