// Pefisa code tables: return occurrences, remittance movements and reason texts (the
// registration service's, shared with C6BANK).
#include "boleto/banks/RUDaBancoC6.h"
#include "boleto/banks/RUDaBancoPefisa.h"
#include "boleto/banks/TabelaCodigos.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;

// Read by number for a return file and by type for the way back. Each type appears in one row, so
// a listed number converted to its type and back is the same number. Rows 72 and 74 have no text:
// their codes convert, but the description is empty.
const tabela::Ocorrencia kOcorrencias[] = {
    {2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {3, TO::toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {4, TO::toRetornoAlteracaoDadosNovaEntrada, "04-Alteração de Dados (Entrada)"},
    {5, TO::toRetornoAlteracaoDadosBaixa, "05-Alteração de Dados (Baixa)"},
    {6, TO::toRetornoLiquidado, "06-Liquidação Normal"},
    {7, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, "07-Liquidação após Baixa"},
    {8, TO::toRetornoLiquidadoEmCartorio, "08-Liquidação em Cartório"},
    {9, TO::toRetornoBaixaSimples, "09-Baixa Simples"},
    {10, TO::toRetornoBaixadoViaArquivo, "10-Baixa comandada do cliente arquivo"},
    {12, TO::toRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {13, TO::toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {14, TO::toRetornoVencimentoAlterado, "14-Vencimento Alterado"},
    {15, TO::toRetornoBaixaRejeitada, "15-Baixa rejeitada"},
    {16, TO::toRetornoInstrucaoRejeitada, "16-Instrução rejeitada"},
    {17, TO::toRetornoAlteracaoDadosRejeitados, "17-Alterações de dados rejeitados"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirma instrução de protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirma instruão de sustação de protesto"},
    {21, TO::toRetornoConfInstrucaoNaoProtestar, "21-Confirma instrução de não protestar"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-Protesto enviado a cartório"},
    {32, TO::toRetornoBaixaPorProtesto, "32-Baixa por ter sido protestado"},
    {35, TO::toRetornoAlegacaoDoSacado, "35-Alegações do sacado"},
    {36, TO::toRetornoCustasEdital, "36-Custas de Edital"},
    {37, TO::toRetornoCustasSustacaoJudicial, "37-Custas de sustação judicial"},
    {38, TO::toRetornoSustadoJudicial, "38-Título sustado judicialmente"},
    {65, TO::toRetornoChequePendenteCompensacao, "65-Pagamento com Cheque - Aguardando compensação"},
    {69, TO::toRetornoChequeDevolvido, "69-Cancelamento de Liquidação por Cheque Devolvido"},
    {71, TO::toRetornoEstornoProtesto, "71-Protesto cancelado pelo Cartório"},
    {72, TO::toRetornoBaixaAutomatica, ""},
    {74, TO::toRetornoConfirmacaoCancelamentoBaixaAutomatica, ""},
    {75, TO::toRetornoLiquidadoParcialmente, "75-Pagamento Parcial"},
    {90, TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, "90-Instrução de Protesto Rejeitada"},
    {95, TO::toRetornoAlteracaoUsoCedente, "95-Troca Uso Empresa"},
    {96, TO::toRetornoTarifaExtratoPosicao, "96-Emissão Extrato Mov. Carteira"},
    {97, TO::toRetornoCustasSustacao, "97-Tarifa de sustação de protesto"},
    {98, TO::toRetornoTarifaInstrucao, "98-Tarifa de protesto"},
    {99, TO::toRetornoCustasProtesto, "99-Custas de protesto"},
};

// Movements a title can ask for in the remittance. A type without a row here is not refused but
// sent as a registration, so a new movement needs its row before it is used.
const tabela::CodigoTipo kRemessa[] = {
    {1, TO::toRemessaRegistrar},
    {2, TO::toRemessaBaixar},
    {4, TO::toRemessaConcederAbatimento},
    {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento},
    {7, TO::toRemessaAlterarUsoEmpresa},
    {9, TO::toRemessaProtestar},
    {18, TO::toRemessaCancelarInstrucaoProtestoBaixa},
    {19, TO::toRemessaCancelarInstrucaoProtesto},
    {31, TO::toRemessaOutrasAlteracoes},
};

}  // namespace

// A number without a row, such as 11, and the 0 that stands for a blank field both give
// toRetornoOutrasOcorrencias.
TO TRUDaBancoPefisa::CodOcorrenciaToTipo(int codigo) {
  TO tipo;
  return tabela::Tipo(kOcorrencias, codigo, tipo) ? tipo : TO::toRetornoOutrasOcorrencias;
}

// An unlisted type gives "02", so the way back from toRetornoOutrasOcorrencias does not return the
// number that was read.
std::string TRUDaBancoPefisa::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  return tabela::Codigo(kOcorrencias, v, codigo) ? codigo : "02";
}

// Goes from type to code and from code to text: toRetornoLiquidado gives "06", then 6, then
// "06-Liquidação Normal". The fallback of TipoOcorrenciaToCod therefore also decides the text of
// an unlisted type.
std::string TRUDaBancoPefisa::TipoOcorrenciaToDescricao(TO v) {
  const char* texto = tabela::Texto(kOcorrencias, static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0)));
  // A std::string cannot be built from a null pointer, so a code with no row becomes an empty
  // text.
  return texto != nullptr ? texto : "";
}

// The return reader calls this with the type already converted and the reason as a number. When no
// text is found the result is empty, and the reader still stores the code beside it.
std::string TRUDaBancoPefisa::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  std::string texto;
  return MotivoRejeicaoRegistro(v, motivo, texto) ? texto : "";
}

// Mirror of TipoOcorrenciaToCodRemessa: the same table, with registration as the answer for an
// unlisted number.
TO TRUDaBancoPefisa::CodOcorrenciaToTipoRemessa(int codigo) {
  TO tipo;
  return tabela::Tipo(kRemessa, codigo, tipo) ? tipo : TO::toRemessaRegistrar;
}

// Fills positions 109 and 110 of the detail.
std::string TRUDaBancoPefisa::TipoOcorrenciaToCodRemessa(TO v) {
  std::string codigo;
  return tabela::Codigo(kRemessa, v, codigo) ? codigo : "01";
}

}  // namespace boleto
