/*
 * Chooses the concrete classes behind the general response and driver interfaces, so other code
 * need not name them. One function maps a manager type to an empty response; the other builds the
 * full set of drivers for one component. Both hand ownership to the caller through unique
 * pointers.
 */
#include "tef/RUDaTEFFabrica.h"

#include "tef/RUDaTEFDGerenciadores.h"
#include "tef/RUDaTEFDPayGo.h"
#include "tef/RUDaTEFDCappta.h"
#include "tef/RUDaTEFDCliSiTef.h"
#include "tef/RUDaTEFDVeSPague.h"
#include "tef/RUDaTEFDBanese.h"
#include "tef/RUDaTEFDCliDTEF.h"
#include "tef/RUDaTEFDPayGoWeb.h"
#include "tef/RUDaTEFDTicketCar.h"
#include "tef/RUDaTEFDRespChaveada.h"

namespace tef {

// Types without a branch get the TRUDaTEFDRespTXT fallback, so the result is not null. A manager
// whose answers need another class must have its own branch here.
std::unique_ptr<TRUDaTEFDResp> CriarRespostaDoTipo(TRUDaTEFDTipo tipo) {
  std::unique_ptr<TRUDaTEFDResp> r;
  if (tipo == TRUDaTEFDTipo::gpPayGo)
    r = std::make_unique<TRUDaTEFDRespPayGo>();
  else if (tipo == TRUDaTEFDTipo::gpVeSPague)
    r = std::make_unique<TRUDaTEFDRespVeSPague>();
  else if (tipo == TRUDaTEFDTipo::gpBanese || tipo == TRUDaTEFDTipo::gpTicketCar)
    r = std::make_unique<TRUDaTEFDRespChaveada>(true);
  else if (tipo == TRUDaTEFDTipo::gpPayGoWeb)
    r = std::make_unique<TRUDaTEFDRespPayGoWeb>();
  else if (tipo == TRUDaTEFDTipo::gpCliDTEF)
    r = std::make_unique<TRUDaTEFDRespChaveada>(false, true);
  else if (tipo == TRUDaTEFDTipo::gpCliSiTef)
    r = std::make_unique<TRUDaTEFDRespCliSiTef>();
  else
    r = std::make_unique<TRUDaTEFDRespTXT>();
  // Some types share a class, such as gpBanese and gpTicketCar, so the type is recorded on the
  // object to tell them apart.
  r->TipoGP = tipo;
  return r;
}

std::vector<std::unique_ptr<TRUDaTEFDClass>> CriarDrivers(TRUDaTEFD& o) {
  // Position in this vector is the drivers' order, so inserting one in the middle shifts those
  // after it.
  std::vector<std::unique_ptr<TRUDaTEFDClass>> d;
  d.push_back(std::make_unique<TRUDaTEFDPayGo>(o));
  d.push_back(std::make_unique<TRUDaTEFDPayGoWeb>(o));
  d.push_back(CriarDial(o));
  d.push_back(std::make_unique<TRUDaTEFDAuttar>(o));
  d.push_back(CriarDisc(o));
  d.push_back(CriarHiper(o));
  d.push_back(std::make_unique<TRUDaTEFDCliSiTef>(o));
  d.push_back(std::make_unique<TRUDaTEFDVeSPague>(o));
  d.push_back(CriarGpu(o));
  d.push_back(std::make_unique<TRUDaTEFDBanese>(o));
  d.push_back(CriarGoodCard(o));
  d.push_back(CriarFoxWin(o));
  d.push_back(std::make_unique<TRUDaTEFDCliDTEF>(o));
  d.push_back(CriarPetroCard(o));
  d.push_back(CriarCrediShop(o));
  d.push_back(std::make_unique<TRUDaTEFDTicketCar>(o));
  d.push_back(CriarConvCard(o));
  d.push_back(std::make_unique<TRUDaTEFDCappta>(o));
  d.push_back(CriarCliSitefModular(o));
  d.push_back(CriarDirecao(o));
  return d;
}

}  // namespace tef
