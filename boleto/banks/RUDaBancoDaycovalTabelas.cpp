// Banco Daycoval code tables: return occurrences, remittance movements, reason texts.
#include "boleto/banks/RUDaBancoDaycoval.h"
#include "boleto/banks/TabelaCodigos.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;

// Read from code to type only, so codes may share a type: 5 and 22 both give
// toRetornoAlteracaoSeuNumero, and 28, 40 and 96 to 99 all give toRetornoDebitoTarifas. The way
// back from type to code goes through kTextos, which keeps one code per type.
const tabela::CodigoTipo kRetorno[] = {
    {1, TO::toRetornoEntradaConfirmadaNaCip},
    {2, TO::toRetornoRegistroConfirmado},
    {3, TO::toRetornoRegistroRecusado},
    {5, TO::toRetornoAlteracaoSeuNumero},
    {22, TO::toRetornoAlteracaoSeuNumero},
    {6, TO::toRetornoLiquidado},
    {8, TO::toRetornoLiquidadoEmCartorio},
    {9, TO::toRetornoBaixaAutomatica},
    {10, TO::toRetornoBaixaPorTerSidoLiquidado},
    {12, TO::toRetornoAbatimentoConcedido},
    {13, TO::toRetornoAbatimentoCancelado},
    {14, TO::toRetornoVencimentoAlterado},
    {15, TO::toRetornoBaixaRejeitada},
    {16, TO::toRetornoInstrucaoRejeitada},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto},
    {23, TO::toRetornoEncaminhadoACartorio},
    {24, TO::toRetornoRecebimentoInstrucaoNaoProtestar},
    {28, TO::toRetornoDebitoTarifas},
    {40, TO::toRetornoDebitoTarifas},
    {96, TO::toRetornoDebitoTarifas},
    {97, TO::toRetornoDebitoTarifas},
    {98, TO::toRetornoDebitoTarifas},
    {99, TO::toRetornoDebitoTarifas},
    {43, TO::toRetornoProtestado},
};

// Each type stands here once, so the search by type has a single answer. A fee debit read as 97
// therefore goes back to code 28 and takes its text. The row for 2 must stay, because an unlisted
// type falls back to that code and its description is then looked up here.
const tabela::Ocorrencia kTextos[] = {
    {1, TO::toRetornoEntradaConfirmadaNaCip, "01 Entrada Confirmada na CIP"},
    {2, TO::toRetornoRegistroConfirmado, "02 Entrada Confirmada"},
    {3, TO::toRetornoRegistroRecusado, "03 Entrada Rejeitada"},
    {5, TO::toRetornoAlteracaoSeuNumero, "05 Campo Livre Alterado"},
    {6, TO::toRetornoLiquidado, "06 Liquidação Normal"},
    {8, TO::toRetornoLiquidadoEmCartorio, "08 Liquidação em Cartório"},
    {9, TO::toRetornoBaixaAutomatica, "09 Baixa Automática"},
    {10, TO::toRetornoBaixaPorTerSidoLiquidado, "10 Baixa pôr ter sido liquidado"},
    {12, TO::toRetornoAbatimentoConcedido, "12 Confirma Abatimento"},
    {13, TO::toRetornoAbatimentoCancelado, "13 Abatimento Cancelado"},
    {14, TO::toRetornoVencimentoAlterado, "14 Vencimento Alterado"},
    {15, TO::toRetornoBaixaRejeitada, "15 Baixa Rejeitada"},
    {16, TO::toRetornoInstrucaoRejeitada, "16 Instrução Rejeitada"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19 Confirma Recebimento de Ordem de Protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20 Confirma Recebimento de Ordem de Sustação"},
    {23, TO::toRetornoEncaminhadoACartorio, "23 Título enviado para Cartório"},
    {24, TO::toRetornoRecebimentoInstrucaoNaoProtestar, "24 Confirma recebimento de ordem de não protestar"},
    {28, TO::toRetornoDebitoTarifas, "28 Débito de tarifas/custas – Correspondentes"},
    {43, TO::toRetornoProtestado, "43 Baixado por ter sido protestado"},
};

// Code 1 has no row: it reaches toRemessaRegistrar through the fallback of
// CodOcorrenciaToTipoRemessa, like any other unlisted code.
const tabela::CodigoTipo kRemessa[] = {
    {2, TO::toRemessaBaixar},
    {4, TO::toRemessaConcederAbatimento},
    {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento},
    {7, TO::toRemessaAlterarUsoEmpresa},
    {8, TO::toRemessaAlterarSeuNumero},
    {9, TO::toRemessaProtestar},
    {10, TO::toRemessaCancelarInstrucaoProtesto},
    {11, TO::toRemessaProtestoFinsFalimentares},
    {18, TO::toRemessaCancelarInstrucaoProtestoBaixa},
    {30, TO::toRemessaExcluirSacadorAvalista},
    {31, TO::toRemessaOutrasAlteracoes},
    {34, TO::toRemessaBaixaporPagtoDiretoCedente},
    {35, TO::toRemessaCancelarInstrucao},
    {37, TO::toRemessaAlterarVencimentoSustarProtesto},
    {38, TO::toRemessaCedenteDiscordaSacado},
    {47, TO::toRemessaCedenteSolicitaDispensaJuros},
};

// The code is text and not a number because some reasons are letters, such as "DT" and "EB". Both
// pointers refer to string literals, which live as long as the program.
struct Motivo {
  const char* codigo;
  const char* texto;
};

// Reasons are split by occurrence because one code can mean different things: "99" is an unknown
// occurrence in kInstrucaoRejeitada and a refused title in kRegistroRecusado.
const Motivo kBaixaRejeitada[] = {
    {"05", "05-Solicitação de baixa para título já baixado ou liquidado"},
    {"06", "06-Solicitação de baixa para título não registrado no sistema"},
    {"08", "08-Solicitação de baixa para título em float"},
};
const Motivo kInstrucaoRejeitada[] = {
    {"04", "04-Data de Vencimento não numérica ou inválida"},
    {"20", "20-Campo livre informado"},
    {"27", "27-Instrução não aceita, pôr não ter sido emitida ordem de protesto ao cartório"},
    {"40", "40-Instrução recusada - cobrança vinculada / caucionada"},
    {"44", "44-Título zerado ou em brancos ou não numérico na remessa"},
    {"99", "99-Ocorrência desconhecida na remessa"},
};
const Motivo kRegistroRecusado[] = {
    {"03", "03-CEP inválido – Não temos cobrador – Cobrador não Localizado"},
    {"26", "26-Espécies de documento inválida (difere de 01...10,13 e 99)"},
    {"54", "54-Banco informado não é nosso correspondente 140-142"},
    {"57",
     "57-Remessa contendo duas instruções incompatíveis – não protestar e dias de protesto ou prazo para protesto "
     "inválido."},
    {"99", "99-Título não acatado pelo banco – entrar em contato Gerente da conta"},
    {"DT", "DT-Nosso Número do Correspondente não deve ser informado"},
    {"EB", "EB-HSBC não aceita endereço de sacado com mais de 38 caracteres"},
};

// The array length is deduced from the argument, so a table can grow without a count to update.
template <std::size_t N>
std::string motivo(const Motivo (&t)[N], const std::string& codigo) {
  // The match is exact in length and case: "5" does not find "05", and "dt" does not find "DT".
  for (const auto& m : t)
    if (codigo == m.codigo) return m.texto;
  // An unlisted code stays visible in the result: "77" gives "77-Motivo desconhecido".
  return codigo + "-Motivo desconhecido";
}

}  // namespace

TO TRUDaBancoDaycoval::CodOcorrenciaToTipo(int codigo) {
  // Has no starting value, so it may be read only when the lookup reports a match.
  TO tipo;
  return tabela::Tipo(kRetorno, codigo, tipo) ? tipo : TO::toRetornoOutrasOcorrencias;
}

std::string TRUDaBancoDaycoval::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  // A type without a row, toRetornoOutrasOcorrencias among them, is given as "02", the same code
  // as a confirmed entry.
  return tabela::Codigo(kTextos, v, codigo) ? codigo : "02";
}

std::string TRUDaBancoDaycoval::TipoOcorrenciaToDescricao(TO v) {
  // Goes from type to code and from code to text, both in kTextos. Since the fallback code 2 has a
  // row, an unlisted type is described as "02 Entrada Confirmada".
  return tabela::Texto(kTextos, static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 2)));
}

// The occurrence picks the table, then motivo() searches it. The same "99" thus gives a different
// text for a refused instruction and for a refused entry.
std::string TRUDaBancoDaycoval::CodMotivoRejeicaoToDescricao(TO v, const std::string& codigo) {
  switch (v) {
    case TO::toRetornoBaixaRejeitada: return motivo(kBaixaRejeitada, codigo);
    case TO::toRetornoInstrucaoRejeitada: return motivo(kInstrucaoRejeitada, codigo);
    case TO::toRetornoRegistroRecusado: return motivo(kRegistroRecusado, codigo);
    // Other occurrences have no reason table here, so the result is empty, whatever the code.
    default: return {};
  }
}

TO TRUDaBancoDaycoval::CodOcorrenciaToTipoRemessa(int codigo) {
  TO tipo;
  // Codes outside kRemessa count as a registration; 1 and 3, for instance, both end here.
  return tabela::Tipo(kRemessa, codigo, tipo) ? tipo : TO::toRemessaRegistrar;
}

}  // namespace boleto
