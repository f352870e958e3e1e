// Banrisul occurrence codes both ways, occurrence descriptions and motive texts.
#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBanrisul.h"
#include "boleto/banks/TabelaCodigos.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
using tabela::CodigoTexto;
using tabela::CodigoTipo;

// Return codes whose meaning belongs to CNAB 240. Several numbers recur in the CNAB 400 table with
// another meaning: 26 is a rejected instruction here and a title sent back by the notary there,
// which is why the tables stay apart. The rows are searched in both directions, so a type listed
// twice would leave its code ambiguous.
constexpr CodigoTipo kRetorno240[] = {
    {4, TO::toRetornoTransferenciaCarteira}, {5, TO::toRetornoReembolsoDevolucaoDescontoVendor},
    {7, TO::toRetornoLiquidadoParcialmente}, {9, TO::toRetornoBaixado}, {11, TO::toRetornoTituloEmSer},
    {15, TO::toRetornoProtestoImediatoFalencia}, {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro},
    {24, TO::toRetornoReservado}, {25, TO::toRetornoBaixaPorProtesto}, {26, TO::toRetornoInstrucaoRejeitada},
    {27, TO::toRetornoDadosAlterados}, {28, TO::toRetornoDebitoTarifas}, {30, TO::toRetornoAlteracaoDadosRejeitados}};

// The CNAB 400 counterpart, searched in both directions as well. One type can have a different
// number in each layout: toRetornoDadosAlterados is 16 here and 27 in CNAB 240, so a code means
// nothing without its layout.
constexpr CodigoTipo kRetorno400[] = {
    {4, TO::toRetornoBaixaLiquidadoEdital}, {7, TO::toRetornoLiquidadoParcialmente},
    {8, TO::toRetornoLiquidadoSaldoRestante}, {10, TO::toRetornoBaixadoInstAgencia},
    {15, TO::toRetornoLiquidadoEmCartorio}, {16, TO::toRetornoDadosAlterados}, {18, TO::toRetornoAlteracaoInstrucao},
    {21, TO::toRetornoAguardandoAutorizacaoProtestoEdital}, {22, TO::toRetornoProtestoSustado},
    {25, TO::toRetornoBaixadoPorDevolucao}, {26, TO::toRetornoDevolvidoPeloCartorio}, {30, TO::toRetornoCobrancaCreditar},
    {31, TO::toRetornoTransitoPagoCartorio}, {32, TO::toRetornoReembolsoTransferenciaDescontoVendor},
    {33, TO::toRetornoReembolsoDevolucaoDescontoVendor}, {34, TO::toRetornoReembolsoNaoEfetuado},
    {40, TO::toRetornoBaixaPorProtesto}, {41, TO::toRetornoDespesasProtesto},
    {42, TO::toRetornoRecebimentoInstrucaoAlterarDados}, {43, TO::toRetornoRelacaoDeTitulos},
    {44, TO::toRetornoDebitoMensalTarifasManutencaoTitulosVencidos}, {45, TO::toRetornoSustacaoEnvioCartorio},
    {46, TO::toRetornoDebitoTarifas}, {47, TO::toRetornoPagadorDDA}, {68, TO::toRetornoAcertoDadosRateioCredito},
    {69, TO::toRetornoCancelamentoDadosRateio}};

// Codes with the same meaning in both layouts, looked up after the table of the layout. No number
// here appears in either of those; a row added to one of them with a number from this list would
// take precedence. 999 stands for the letters AB of CNAB 240 and cannot come from the two-digit
// CNAB 400 field.
constexpr CodigoTipo kRetornoComum[] = {
    {2, TO::toRetornoRegistroConfirmado}, {3, TO::toRetornoRegistroRecusado}, {6, TO::toRetornoLiquidado},
    {12, TO::toRetornoAbatimentoConcedido}, {13, TO::toRetornoAbatimentoCancelado}, {14, TO::toRetornoVencimentoAlterado},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar}, {20, TO::toRetornoInstrucaoCancelada},
    {23, TO::toRetornoEntradaEmCartorio}, {999, TO::toRetornoEmTransito}};

// Has a text for each code of kRetorno240 and kRetornoComum. A new row in either needs one here
// too, or its description in this layout comes out empty. The number is part of the text and is
// shown as it stands.
constexpr CodigoTexto kDescricao240[] = {
    {2, "02–Entrada Confirmada"}, {3, "03–Entrada Rejeitada"}, {4, "04–Reembolso e Transf. ou Transf. de Carteira"},
    {5, "05–Reembolso e Devolucao Desconto e Vendor"}, {6, "06–Liquidação"}, {7, "07–Liquidação Parcial"},
    {9, "09–Baixa"}, {11, "11–Títulos em Carteira (em ser)"},
    {12, "12–Confirmação Recebimento Instrução de Abatimento"},
    {13, "13–Confirmação Recebimento Instrução de Cancelamento Abatimento"},
    {14, "14–Confirmação Recebimento Instrução Alteração de Vencimento"},
    {15, "15–Confirmação de Protesto Imediato por Falencia"},
    {17, "17–Liquidação Após Baixa ou Liquidação Título Não Registrado"},
    {19, "19–Confirmação Recebimento Instrução de Protesto"},
    {20, "20–Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"}, {23, "23–Remessa a Cartório"},
    {24, "24–Reservado"}, {25, "25–Protestado e Baixado"}, {26, "26–Instrução Rejeitada"},
    {27, "27–Confirmação do Pedido de Alteração de Outros Dados"}, {28, "28–Débito de Tarifas/Custo"},
    {30, "30–Alteração de Dados Rejeitada"}, {999, "AB – Cobrança a Creditar (em trânsito)*"}};

// CNAB 400 wording, kept apart because the same code can describe another event: 15 is a payment
// at the notary here and an immediate protest for bankruptcy in CNAB 240.
constexpr CodigoTexto kDescricao400[] = {
    {2, "02–Confirmação de entrada"}, {3, "03–Entrada Rejeitada"}, {4, "04-Baixa de Título Liquidado por Edital"},
    {6, "06-Liquidação Normal"}, {7, "07-Liquidação Parcial"}, {8, "08-Baixa por Pagamento, Liquidação pelo Saldo"},
    {9, "09-Devolução Automática"}, {10, "10-Baixado Conforme Instruções"}, {11, "11-Arquivo Levantamento"},
    {12, "12-Concessão de Abatimento"}, {13, "13-Cancelamento de Abatimento"}, {14, "14-Vencimento Alterado"},
    {15, "15-Pagamento em Cartório"}, {16, "16-Alteração de Dados"}, {18, "18-Alteração de Instruções"},
    {19, "19-Confirmação de Instrução Protesto"}, {20, "20-Confirmação de Instrução para Sustar Protesto"},
    {21, "21-Aguardando Autorização para Protesto por Edital"},
    {22, "22-Protesto Sustado por Alteração de Vencimento e Prazo de Cartório"},
    {23, "23-Confirmação da Entrada em Cartório"}, {25, "25-Devolução, Liquidado Anteriormente"},
    {26, "26-Devolvido pelo Cartório - Erro de Informação"}, {30, "30-Cobrança a Creditar"},
    {31, "31-Título em Trânsito pago em Cartório"},
    {32, "32-Reembolso e Transferência Desconto e Vendor ou Carteira em Garantia"},
    {33, "33-Reembolso e Devolução Desconto e Vendor"}, {34, "34-Reembolso não Efetuado por Falta de Saldo"},
    {40, "40-Baixa de Títulos Protestados"}, {41, "41-Despesas de Aponte"}, {42, "42-Alteração de Título"},
    {43, "43-Relação de Títulos"}, {44, "44-Manutenção Mensal"},
    {45, "45-Sustação de Cartório e Envio de Título a Cartório"}, {46, "46-Fornecimento de Formulário Pré-Impresso"},
    {47, "47-Confirmação de Entrada-Pagador DDA"}, {68, "68-Acerto dos Dados do Rateio de Crédito"},
    {69, "69-Cancelamento dos Dados do Rateio"}};

// The inverse of the occurrence switch in GerarRegistroTransacao400. Code 1 has no row because
// registration is the fallback of the lookup.
constexpr CodigoTipo kRemessa[] = {
    {2, TO::toRemessaBaixar}, {4, TO::toRemessaConcederAbatimento}, {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento}, {9, TO::toRemessaProtestar}, {10, TO::toRemessaSustarProtesto},
    {16, TO::toRemessaAlterarNumeroDiasProtesto}};

// Motives for a refused entry, a refused instruction or a refused change of data. The numbering
// has gaps, and a code that falls into one gets the generic text. Rows 37 and 42 list the values
// allowed for the protest and write-off codes, the same ones that segment P of CNAB 240 writes.
constexpr CodigoTexto kRejeicoes[] = {
    {1, "01-Código do Banco Inválido"},
    {2, "02-Agencia/Conta/Numero de controle - Invalido cobranca partilhada"},
    {4, "04-Código de Movimento Não Permitido para Carteira"},
    {5, "05-Código de Movimento Inválido"},
    {8, "08-Nosso Número Inválido"},
    {9, "09-Nosso Número Duplicado"},
    {10, "10-Carteira Inválida"},
    {15, "15-Características da cobrança incompatíveis - Analisar motivos(*)"},
    {16, "16-Data de Vencimento Inválida"},
    {17, "17-Data de Vencimento Anterior a Data de Emissão"},
    {18, "18-Vencimento Fora do Prazo de Operação"},
    {20, "20-Valor do Título Inválido"},
    {21, "21-Espécie do Título Inválida"},
    {23, "23-Aceite Inválido"},
    {24, "24-Data da Emissão Inválida"},
    {25, "25-Data da Emissão Posterior a Data de Entrada"},
    {26, "26-Código de Juros de Mora Inválido"},
    {27, "27-Valor/Taxa de Juros de Mora Inválido"},
    {28, "28-Código do Desconto Inválido"},
    {29, "29-Valor do Desconto Maior ou Igual ao Valor do Título"},
    {30, "30-Desconto a Conceder Não Confere"},
    {32, "32-Valor do IOF Inválido"},
    {33, "33-Valor do Abatimento Inválido"},
    {34, "34-Valor do Abatimento Maior ou Igual ao Valor do Título"},
    {37, "37-Código para protesto inválido - rejeita o título se o campo for diferente de branco,0,1 ou 3"},
    {38, "38-Prazo para Protesto Inválido"},
    {39, "39-Pedido de protesto não permitido para o título - não permite protesto para as carteiras R,S,N e X"},
    {40, "40-Título com Ordem de Protesto Emitida"},
    {41, "41-Pedido de Cancelamento/Sustação para Títulos sem Instrução de Protesto"},
    {42, "42-Código para baixa/devolução ou instrução inválido - verifica se o código é branco,0,1 ou 2"},
    {43, "43-Prazo para Baixa/Devolução Inválido"},
    {44, "44-Código da Moeda Inválido"},
    {45, "45-Nome do Pagador Não Informado"},
    {46, "46-Tipo/Número de Inscrição do Pagador Inválidos"},
    {47, "47-Endereço do Pagador Não Informado"},
    {48, "48-CEP Inválido"},
    {49, "49-CEP Sem Praça de Cobrança (Não Localizado)"},
    {50, "50-CEP Referente a um Banco Correspondente"},
    {52, "52-Unidade da Federação Inválida"},
    {53, "53-Tipo/Número de Inscrição do Sacador/Avalista Inválidos"},
    {54, "54-Sacador/Avalista não informado - para a espécie AD o nome do Sacador é obrigatório"},
    {57, "57-Código da Multa Inválido"},
    {58, "58-Data da Multa Inválida"},
    {59, "59-Valor/Percentual da Multa Inválido"},
    {60, "60-Movimento para Título Não Cadastrado"},
    {62, "62-Tipo de impressão inválido - Segmento 3S - Analisar motivos(*)"},
    {63, "63-Entrada para Título já Cadastrado"},
    {79, "79-Data de juros de mora inválida"},
    {80, "80-Data do desconto inválida"},
    {81, "81-CEP/Cidade do sacado não conferem"},
    {83, "83-Título sem registro na carteira"},
    {84, "84-Título de outra praça não permitido"},
    {86, "86-Seu número inválido (para retorno de alteração)"},
};

// Motives for a write-off. From here on the texts carry no number, unlike the rejection texts. The
// letter code AA cannot be a key in a table of integers, so CodMotivoRejeicaoToDescricao tests for
// it before the lookup.
constexpr CodigoTexto kBaixa[] = {{9, "Comandado Banco"}, {10, "Comandado cliente Arquivo"},
                                  {11, "Comandado cliente On-Line"}, {12, "Decurso prazo - cliente"}};

// Fee motives reuse the numbers of the other tables: 10 is a notary cost here, a client's command
// by file in kBaixa and an invalid portfolio in kRejeicoes. The occurrence therefore has to choose
// the table.
constexpr CodigoTexto kTarifas[] = {
    {1, "Tarifa de extrato de posição"}, {2, "Tarifa de manutenção de título vencido"},
    {3, "Tarifa de sustação e envio para cartório"}, {4, "Tarifa de protesto"}, {5, "Tarifa de outras instruções"},
    {6, "Tarifa de outras ocorrências(Registro/Liquidação)"}, {7, "Tarifa de envio de duplicata ao sacado"},
    {8, "Custas de protesto"}, {9, "Custas de Sustação de Protesto"}, {10, "Custas do cartório distribuidor"},
    {11, "Reservado"}};

// How a title was settled; it serves both an ordinary settlement and one that comes after a
// write-off or without registration.
constexpr CodigoTexto kLiquidacao[] = {
    {1, "Por saldo - Reservado"}, {2, "Por conta (parcial)"}, {3, "No próprio banco"}, {4, "Compensação Eletrônica"},
    {5, "Compensação Convencional"}, {6, "Por meio Eletrônico"}, {7, "Reservado"}, {8, "Em Cartório"}};

// Motives for titles still in the portfolio, mostly stages of protest. The numbers 79 and 80 also
// exist in kRejeicoes with unrelated meanings.
constexpr CodigoTexto kEmSer[] = {
    {70, "Título não selecionado por erro no CNPJ/CPF ou endereço"}, {76, "Banco aguarda cópia autenticada do documento"},
    {77, "Título selecionado falta seu número"}, {78, "Título rejeitado pelo cartório por estar irregular"},
    {79, "Título não selecionado - praça não atendida"}, {80, "Cartório aguarda autorização para protestar por edital"},
    {90, "Protesto sustado por solicitação do cedente"}, {91, "Protesto sustado por alteração no vencimento"},
    {92, "Aponte cobrado de título sustado"}, {93, "Protesto sustado por alteração no prazo do protesto"},
    {95, "Entidade Pública"}, {97, "Título em cartório"}};

// Looks at the component's remittance layout, also while a return is being read. The readers do
// not pass on which format they are reading, so this setting has to match the file, or the codes
// are looked up in the other layout's table.
bool c240(TRUDaBoleto& b) { return b.LayoutRemessa == TRUDaLayoutRemessa::c240; }

}  // namespace

// Searches the table of the layout, then the common one. Code 26 gives toRetornoInstrucaoRejeitada
// in CNAB 240 and toRetornoDevolvidoPeloCartorio in CNAB 400; 6 is found in the common table in
// both; 99 is in none and gives toRetornoOutrasOcorrencias.
TO TRUDaBanrisul::CodOcorrenciaToTipo(int codigo) {
  TO tipo;
  // tipo has no initial value, so it may be read only after a lookup has returned true.
  if (c240(RUDaBoleto()) ? tabela::Tipo(kRetorno240, codigo, tipo) : tabela::Tipo(kRetorno400, codigo, tipo))
    return tipo;
  if (tabela::Tipo(kRetornoComum, codigo, tipo)) return tipo;
  return TO::toRetornoOutrasOcorrencias;
}

// The CNAB 240 table also answers 07 for a partial settlement, the code its reader maps to it.
std::string TRUDaBanrisul::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  if (c240(RUDaBoleto()) ? tabela::Codigo(kRetorno240, v, codigo) : tabela::Codigo(kRetorno400, v, codigo))
    return codigo;
  // A confirmed entry skips this table and takes the closing "02", the code of its own row. A type
  // that neither table holds ends there as well, so "02" alone does not prove a confirmed entry.
  if (v != TO::toRetornoRegistroConfirmado && tabela::Codigo(kRetornoComum, v, codigo)) return codigo;
  return "02";
}

std::string TRUDaBanrisul::TipoOcorrenciaToDescricao(TO v) {
  // The text is found through the code, not the type, so the description follows what
  // TipoOcorrenciaToCod answers for the current layout.
  const int codigo = static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0));
  if (c240(RUDaBoleto())) {
    const char* t = tabela::Texto(kDescricao240, codigo);
    // The null case is handled before the conversion because a std::string must not be built from
    // a null pointer. The layouts differ in their fallback: empty text here, "Outras ocorrências"
    // in CNAB 400.
    return t == nullptr ? std::string() : t;
  }
  const char* t = tabela::Texto(kDescricao400, codigo);
  return t == nullptr ? std::string("Outras ocorrências") : t;
}

TO TRUDaBanrisul::CodOcorrenciaToTipoRemessa(int codigo) {
  TO tipo;
  // A code without a row counts as a registration. That covers 1 as well as codes that only the
  // CNAB 240 writer produces, such as 12 or 31.
  return tabela::Tipo(kRemessa, codigo, tipo) ? tipo : TO::toRemessaRegistrar;
}

// The occurrence picks the table and the motive picks the row. For a refused instruction, motive
// 08 gives "08-Nosso Número Inválido", while 03 has no row and gives "03 - Outros Motivos".
std::string TRUDaBanrisul::CodMotivoRejeicaoToDescricao(TO v, const std::string& motivo) {
  // A motive with letters becomes 0, so AA and A4 have to be compared as text in their own cases.
  // Elsewhere they come out as "00 - Outros Motivos".
  const int n = static_cast<int>(StrToIntDef(motivo, 0));
  const std::string outros = IntZero(n, 2) + " - Outros Motivos";
  const char* texto = nullptr;
  switch (v) {
    case TO::toRetornoAlteracaoDadosRejeitados:
    case TO::toRetornoInstrucaoRejeitada:
    case TO::toRetornoRegistroRecusado: texto = tabela::Texto(kRejeicoes, n); break;
    case TO::toRetornoBaixado:
      if (motivo == "AA") return "Baixa por pagamento";
      texto = tabela::Texto(kBaixa, n);
      break;
    case TO::toRetornoDebitoTarifas:
      if (motivo == "AA") return "Tarifa de formulário Pré-Impresso";
      texto = tabela::Texto(kTarifas, n);
      break;
    case TO::toRetornoLiquidado:
    case TO::toRetornoLiquidadoAposBaixaOuNaoRegistro: texto = tabela::Texto(kLiquidacao, n); break;
    case TO::toRetornoRegistroConfirmado:
      // A4 is the one motive with a text of its own for a confirmed entry; other motives leave
      // texto null and take the generic wording.
      if (motivo == "A4") return "Sacado DDA";
      break;
    case TO::toRetornoTituloEmSer: texto = tabela::Texto(kEmSer, n); break;
    default: break;
  }
  // Reached with null both when the occurrence has no table and when its table lacks the number,
  // so the caller gets a non-empty text in either case.
  return texto == nullptr ? outros : texto;
}

}  // namespace boleto
